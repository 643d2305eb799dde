/*
 * Checks where the browser keeps its data and how it makes those folders. The first tests set
 * environment variables and compare the resulting paths as text, without making anything on disk.
 * The later ones point ORVEL_DATA_DIR into a temporary folder, create the folders there and read
 * their modes back with stat. The variables and the umask belong to the whole process, so the
 * tests change them through scoped helpers.
 */
#include "core/paths/paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace orvel::paths {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// Looks up the home folder recorded for the current user id, without regard to HOME, and gives an
// empty text when there is no entry. The expected value therefore fits whichever account runs the
// test.
std::string database_home() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

TEST(DataDir, FollowsTheVariableAndTheHomeFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> variable;
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
    std::string expected;
  };
  const std::string in_home = "/home/an/.local/share/OrvelBrowser";
  const std::string by_database = database_home() + "/.local/share/OrvelBrowser";
  // ORVEL_DATA_DIR wins over XDG_DATA_HOME, which wins over the home folder. The first is taken
  // exactly as set, even when relative as in " rel ", unless it is blank or invalid UTF-8;
  // XDG_DATA_HOME has to be absolute and gets the browser's folder name added.
  const Case cases[] = {
      {"absolute path exactly as set", "/srv/orvel data", "/xdg", "/home/an", "/srv/orvel data"},
      {"spaces around are kept", " rel ", std::nullopt, "/home/an", " rel "},
      {"blank is ignored", "   ", std::nullopt, "/home/an", in_home},
      {"other white space is blank", "\t\u3000\u00a0", std::nullopt, "/home/an", in_home},
      {"invalid UTF-8 is ignored", "/data/\xff", std::nullopt, "/home/an", in_home},
      {"empty is ignored", "", std::nullopt, "/home/an", in_home},
      {"unset uses the home folder", std::nullopt, std::nullopt, "/home/an", in_home},
      {"empty home uses the password database", std::nullopt, std::nullopt, "", by_database},
      {"no home uses the password database", std::nullopt, std::nullopt, std::nullopt, by_database},
      {"absolute XDG_DATA_HOME", std::nullopt, "/srv/xdg data", "/home/an", "/srv/xdg data/OrvelBrowser"},
      {"XDG_DATA_HOME with a final slash", "", "/srv/xdg/", "/home/an", "/srv/xdg/OrvelBrowser"},
      {"XDG_DATA_HOME without a home", std::nullopt, "/srv/xdg", std::nullopt, "/srv/xdg/OrvelBrowser"},
      {"relative XDG_DATA_HOME is ignored", std::nullopt, "xdg", "/home/an", in_home},
      {"XDG_DATA_HOME starting with ~ is relative", std::nullopt, "~/xdg", "/home/an", in_home},
      {"empty XDG_DATA_HOME is ignored", std::nullopt, "", "/home/an", in_home},
  };
  for (const Case& c : cases) {
    // All three variables are set for every row, an absent value standing for unset, so that what
    // the test run inherited cannot decide the result.
    ScopedEnv variable("ORVEL_DATA_DIR", c.variable);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(data_dir().string(), c.expected) << c.name;
  }
}

TEST(DataDir, DerivedFoldersSitInsideIt) {
  ScopedEnv variable("ORVEL_DATA_DIR", "/d");
  EXPECT_EQ(logs_dir().string(), "/d/Logs");
  EXPECT_EQ(profile_dir("p12").string(), "/d/Profiles/p12");
}

TEST(PathText, ReplacesBytesThatAreNotUtf8) {
  // The byte E9 would begin a longer UTF-8 sequence, but the s after it cannot continue one. Just
  // that byte is replaced, and the s stays.
  EXPECT_EQ(path_text("/home/t\xE9st/Logs"), "/home/t\uFFFDst/Logs");
  EXPECT_EQ(path_text("/home/tést/Tải xuống"), "/home/tést/Tải xuống");
}

TEST(ProfileDir, KeepsOnlySafeCharacters) {
  ScopedEnv variable("ORVEL_DATA_DIR", "/d");
  // Letters, digits, underscore and hyphen stay and the rest is dropped, so "../../x" becomes "x"
  // and cannot climb out of Profiles. An id with nothing left falls back to "default". The length
  // 5 in the last row keeps the zero byte and the c after it, which a plain literal would cut off.
  const std::pair<std::string, std::string> cases[] = {
      {"default", "/d/Profiles/default"}, {"p12", "/d/Profiles/p12"},
      {"../../x", "/d/Profiles/x"},       {"hồ sơ!", "/d/Profiles/hs"},
      {"", "/d/Profiles/default"},        {"/..//", "/d/Profiles/default"},
      {"A_b-9", "/d/Profiles/A_b-9"},     {std::string("a\\b\0c", 5), "/d/Profiles/abc"},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(profile_dir(id).string(), expected) << id;
}

TEST(HostMatches, CoversTheDomainAndItsSubdomains) {
  // The character before the matching end must be a dot, which is what rules out "badexample.com".
  // The comparison respects case, so a host has to be in lower case before it is passed in.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"example.com", "example.com", true},     {"example.com", "a.b.example.com", true},
      {"example.com", "m.example.com", true},   {"example.com", "badexample.com", false},
      {"example.com", "example.com.vn", false}, {"example.com", "Example.com", false},
      {"example.com", ".example.com", true},    {"example.com", "com", false},
  };
  for (const auto& [domain, host, expected] : cases) EXPECT_EQ(host_matches(domain, host), expected) << host;
}

TEST(DataDirs, AreCreatedPrivate) {
  TempDir temp;
  // Neither a nor a/b exists yet, so the parents made on the way must be private too.
  ScopedEnv variable("ORVEL_DATA_DIR", (temp / "a/b/Orvel").string());
  ASSERT_TRUE(create_data_dirs().ok());
  for (const char* dir : {"a", "a/b", "a/b/Orvel", "a/b/Orvel/Profiles", "a/b/Orvel/Logs"}) {
    struct stat info {};
    ASSERT_EQ(::stat((temp / dir).c_str(), &info), 0) << dir;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << dir;
  }
  EXPECT_TRUE(create_data_dirs().ok()) << "existing folders are fine";
}

// A data directory the user made (ORVEL_DATA_DIR may name a shared one)
// keeps its mode; what the browser makes in it, the web engine's folders
// included, is private even under a mask that keeps every bit.
TEST(DataDirs, TheUsersFolderKeepsItsModeAndWhatIsMadeInItIsPrivate) {
  const testing::ScopedUmask keep_every_bit(0);
  TempDir temp;
  // With a umask of 0 the folder gets exactly 0755; a stricter mask could take bits away here and
  // spoil the comparison below.
  ASSERT_EQ(::mkdir((temp / "shared").c_str(), 0755), 0);
  ScopedEnv variable("ORVEL_DATA_DIR", (temp / "shared").string());
  ASSERT_TRUE(create_data_dirs().ok());
  const EngineDirs engine = engine_dirs(temp / "shared/WebView/ui");
  EXPECT_EQ(engine.data, temp / "shared/WebView/ui/data");
  EXPECT_EQ(engine.cache, temp / "shared/WebView/ui/cache");
  ASSERT_TRUE(make_engine_dirs(engine).ok());

  auto mode = [&](const char* dir) {
    struct stat info {};
    EXPECT_EQ(::stat((temp / dir).c_str(), &info), 0) << dir;
    // The wider mask also brings in the setuid, setgid and sticky bits, so one of those set by
    // mistake would fail the comparison.
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode("shared"), 0755u);
  // WebView and ui are merely parents of the two engine folders, yet they have to be private as
  // well.
  for (const char* dir : {"shared/Profiles", "shared/Logs", "shared/WebView", "shared/WebView/ui",
                          "shared/WebView/ui/data", "shared/WebView/ui/cache"})
    EXPECT_EQ(mode(dir), 0700u) << dir;
  EXPECT_TRUE(make_engine_dirs(engine).ok()) << "existing folders are fine";
}

TEST(DataDirs, FailWhenAFileIsInTheWay) {
  TempDir temp;
  {
    std::FILE* f = std::fopen((temp / "file").c_str(), "w");
    std::fclose(f);
  }
  // A folder cannot be made below a regular file, whatever rights the user has, so the failure
  // does not depend on the account that runs the test.
  EXPECT_FALSE(make_private_dirs(temp / "file/sub").ok());
}

}  // namespace
}  // namespace orvel::paths
