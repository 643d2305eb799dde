/*
 * Lays out browser folders under a temporary home, runs the scan on them and checks which browsers
 * and profiles it reports. HOME and XDG_CONFIG_HOME decide where the scan looks, so each scanning
 * test sets or clears both before it calls scan_import_sources. The large table compares the
 * scan's JSON form with expected text, and the shorter tests look at the returned structures. The
 * last test needs no files: it checks which pairs of browser id and path is_scanned_profile
 * accepts from a given list of sources.
 */
#include "core/import/import_sources.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace orvel::imports {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;

// Replaces every "{home}" with the test's home folder.
std::string with_home(std::string text, const std::string& home) {
  // The search goes on behind the inserted text, so a home path is never searched for the mark
  // again. The 6 below is the length of "{home}".
  for (size_t at = text.find("{home}"); at != std::string::npos; at = text.find("{home}", at + home.size()))
    text.replace(at, 6, home);
  return text;
}

// The default content is for files that only have to exist. Parent folders are created as needed,
// so a case can list files in any order.
void make_file(const fs::path& path, std::string_view content = "x") {
  fs::create_directories(path.parent_path());
  testing::write_bytes(path, content);
}

TEST(ImportScan, FindsTheBrowsersAndProfilesOfTheHomeFolder) {
  // A case describes a whole home folder by its files and the complete answer expected from the
  // scan, so a browser or profile too many fails just like a missing one.
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // under home; "{home}" replaced in content
    // JSON text, parsed before comparing, so its spacing does not matter; the order of browsers
    // and profiles does.
    std::string expected;
  };
  // Chromium-based browsers are looked for under the configuration folder, Firefox directly under
  // the home folder. Clearing or moving XDG_CONFIG_HOME therefore affects the former.
  const std::string chrome = ".config/google-chrome/";
  const std::string firefox = ".mozilla/firefox/";
  // Details that are easy to miss: in byte order "Profile 10" comes before "Profile 2", as '1' is
  // less than '2'. "../../outside" and ".." lead to folders that do hold a History file, so only
  // the check of the key keeps them out. In profiles.ini a backslash in Path counts as a separator
  // when the folder is looked up, but a section without a Name shows the path as written. The
  // Install section adds no profile. For Opera the browser's folder is itself the profile, so the
  // History under Default does not count.
  const Case cases[] = {
      {"nothing installed", {}, "[]"},
      {"info_cache names the profiles; one without data files is left out",
       {{chrome + "Local State",
         R"({"profile":{"info_cache":{"Default":{"name":"Cá nhân"},"Profile 1":{"name":"Công việc"}}}})"},
        {chrome + "Default/Preferences", "{}"},
        {chrome + "Profile 1/History", ""}},
       R"([{"engine":"chromium","id":"chrome","name":"Google Chrome","profiles":[{"hasBookmarks":false,"hasHistory":true,"name":"Công việc","path":"{home}/.config/google-chrome/Profile 1"}]}])"},
      {"a member without a name string is named by its key; an empty name stays empty",
       {{chrome + "Local State", R"({"profile":{"info_cache":{"Profile 3":{"name":""},"Profile 4":7}}})"},
        {chrome + "Profile 3/Bookmarks", "{}"},
        {chrome + "Profile 4/History", ""}},
       R"([{"engine":"chromium","id":"chrome","name":"Google Chrome","profiles":[{"hasBookmarks":true,"hasHistory":false,"name":"","path":"{home}/.config/google-chrome/Profile 3"},{"hasBookmarks":false,"hasHistory":true,"name":"Profile 4","path":"{home}/.config/google-chrome/Profile 4"}]}])"},
      {"without Local State the folders are listed: Default first, then by bytes",
       {{chrome + "Profile 2/History", ""},
        {chrome + "Profile 10/History", ""},
        {chrome + "System Profile/History", ""},
        {chrome + "Default/History", ""}},
       R"([{"engine":"chromium","id":"chrome","name":"Google Chrome","profiles":[{"hasBookmarks":false,"hasHistory":true,"name":"Default","path":"{home}/.config/google-chrome/Default"},{"hasBookmarks":false,"hasHistory":true,"name":"Profile 10","path":"{home}/.config/google-chrome/Profile 10"},{"hasBookmarks":false,"hasHistory":true,"name":"Profile 2","path":"{home}/.config/google-chrome/Profile 2"}]}])"},
      {"an info_cache key that leads out of the browser's folder is no profile",
       {{chrome + "Local State", R"({"profile":{"info_cache":{"../../outside":{},"..":{},"Default":{}}}})"},
        {"outside/History", ""},
        {".config/History", ""},
        {chrome + "Default/Bookmarks", "{}"}},
       R"([{"engine":"chromium","id":"chrome","name":"Google Chrome","profiles":[{"hasBookmarks":true,"hasHistory":false,"name":"Default","path":"{home}/.config/google-chrome/Default"}]}])"},
      {"info_cache without data files: absent, the listing is not tried",
       {{chrome + "Local State", R"({"profile":{"info_cache":{"Profile 5":{"name":"Năm"}}}})"},
        {chrome + "Default/History", ""}},
       "[]"},
      {"a malformed Local State falls back to the listing",
       {{chrome + "Local State", "{not json"}, {chrome + "Default/Bookmarks", "{}"}},
       R"([{"engine":"chromium","id":"chrome","name":"Google Chrome","profiles":[{"hasBookmarks":true,"hasHistory":false,"name":"Default","path":"{home}/.config/google-chrome/Default"}]}])"},
      {"only AccountBookmarks still has bookmarks",
       {{".config/BraveSoftware/Brave-Browser/Default/AccountBookmarks", "{}"}},
       R"([{"engine":"chromium","id":"brave","name":"Brave","profiles":[{"hasBookmarks":true,"hasHistory":false,"name":"Default","path":"{home}/.config/BraveSoftware/Brave-Browser/Default"}]}])"},
      {"Opera is one profile named like the browser",
       {{".config/opera/Bookmarks", "{}"}, {".config/opera/Default/History", ""}},
       R"([{"engine":"chromium","id":"opera","name":"Opera","profiles":[{"hasBookmarks":true,"hasHistory":false,"name":"Opera","path":"{home}/.config/opera"}]}])"},
      {"profiles.ini: relative and absolute sections, a nameless one, one without places, after the table",
       {{firefox + "profiles.ini",
         "[General]\r\nStartWithLastProfile=1\r\n\r\n[Profile0]\r\nName=default\r\nIsRelative=1\r\n"
         "Path=Profiles/x.default\r\n\r\n[Profile1]\r\nName=work\r\nIsRelative=0\r\nPath={home}/ff-work\r\n"
         "[Profile2]\r\nPath=Profiles\\nameless\r\n[Profile3]\r\nName=empty\r\nPath=Profiles/empty\r\n"
         "[Install4F96D1932A9F858E]\r\nDefault=Profiles/x.default\r\n"},
        {firefox + "Profiles/x.default/places.sqlite", ""},
        {"ff-work/places.sqlite", ""},
        {firefox + "Profiles/nameless/places.sqlite", ""},
        {firefox + "Profiles/empty/prefs.js", ""},
        {".config/chromium/Default/History", ""}},
       R"([{"engine":"chromium","id":"chromium","name":"Chromium","profiles":[{"hasBookmarks":false,"hasHistory":true,"name":"Default","path":"{home}/.config/chromium/Default"}]},)"
       R"({"engine":"firefox","id":"firefox","name":"Mozilla Firefox","profiles":[)"
       R"({"hasBookmarks":true,"hasHistory":true,"name":"default","path":"{home}/.mozilla/firefox/Profiles/x.default"},)"
       R"({"hasBookmarks":true,"hasHistory":true,"name":"work","path":"{home}/ff-work"},)"
       R"({"hasBookmarks":true,"hasHistory":true,"name":"Profiles\\nameless","path":"{home}/.mozilla/firefox/Profiles/nameless"}]}])"},
      {"an absolute section does not make the next one absolute",
       {{firefox + "profiles.ini", "[Profile0]\nName=a\nIsRelative=0\nPath={home}/abs\n[Profile1]\nName=b\nPath=rel\n"},
        {"abs/places.sqlite", ""},
        {firefox + "rel/places.sqlite", ""}},
       R"([{"engine":"firefox","id":"firefox","name":"Mozilla Firefox","profiles":[)"
       R"({"hasBookmarks":true,"hasHistory":true,"name":"a","path":"{home}/abs"},)"
       R"({"hasBookmarks":true,"hasHistory":true,"name":"b","path":"{home}/.mozilla/firefox/rel"}]}])"},
  };
  for (const Case& c : cases) {
    // A new home for each case, so files do not carry over. It is declared before the two
    // environment settings and so is destroyed after them.
    TempDir home;
    const std::string home_text = home.path().string();
    ScopedEnv set_home("HOME", home_text);
    // Without this variable the scan falls back to .config in the home folder, where the cases put
    // their files. A value inherited from the user's session would send it elsewhere.
    ScopedEnv no_config("XDG_CONFIG_HOME", std::nullopt);
    // The content needs the real home path too, since profiles.ini can name a profile by an
    // absolute path.
    for (const auto& [path, content] : c.files) make_file(home / path, with_home(content, home_text));

    const json::Value sent = import_sources_json(scan_import_sources());

    EXPECT_EQ(sent, json::Value::parse(with_home(c.expected, home_text))) << c.name;
  }
}

// When XDG_CONFIG_HOME is set it takes the place of .config in the home folder and is not searched
// in addition. The Chromium profile under home is there to show that: it must not be found.
TEST(ImportScan, AConfigurationFolderOutsideHomeIsSearched) {
  TempDir home, config;
  ScopedEnv set_home("HOME", home.path().string());
  ScopedEnv set_config("XDG_CONFIG_HOME", config.path().string());
  make_file(config / "vivaldi/Default/History");
  make_file(home / ".config/chromium/Default/History");

  const std::vector<ImportSource> sources = scan_import_sources();

  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].id, "vivaldi");
  // The path is built from the configuration folder, so it leads to where the files really are.
  EXPECT_EQ(sources[0].profiles.at(0).path, config / "vivaldi/Default");
}

// A FIFO under a data file's name must neither hang the scan nor count.
TEST(ImportScan, AFifoInPlaceOfLocalStateDoesNotHang) {
  TempDir home;
  ScopedEnv set_home("HOME", home.path().string());
  ScopedEnv no_config("XDG_CONFIG_HOME", std::nullopt);
  const fs::path browser = home / ".config/chromium";
  // mkfifo does not create parent folders, so Default has to exist first.
  fs::create_directories(browser / "Default");
  // Local State cannot be read here, so the scan falls back to listing the folders and the profile
  // is named Default after its own.
  ASSERT_EQ(::mkfifo((browser / "Local State").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((browser / "Default/History").c_str(), 0600), 0);
  // One regular data file keeps the profile in the result. Without it the profile would have
  // nothing to import and be left out, and the test could not see how the FIFO was judged.
  make_file(browser / "Default/Bookmarks", "{}");

  const std::vector<ImportSource> sources = scan_import_sources();

  ASSERT_EQ(sources.size(), 1u);
  // The last two values are bookmarks and history: the regular Bookmarks file counts, the FIFO
  // named History does not.
  EXPECT_EQ(sources[0].profiles, (std::vector<ImportProfile>{{"Default", browser / "Default", true, false}}));
}

// Both the id and the path must belong to the same entry of the scan. The paths are invented and
// lie outside the test's folders, so the answer has to come from the list alone.
TEST(ImportScan, OnlyAScannedProfileOfTheSameBrowserIsASource) {
  const std::vector<ImportSource> sources = {
      {"chrome",
       "Google Chrome",
       {{"Default", "/h/.config/google-chrome/Default", true, true}},
       ImportEngine::Chromium},
      {"firefox", "Mozilla Firefox", {{"a", "/h/ff/a", true, true}}, ImportEngine::Firefox},
  };
  struct Case {
    std::string_view id, path;
    bool found;
  };
  // The path is compared as written: the same folder with a slash at the end is refused. The last
  // case pairs a path that was scanned with an id that was not, which must fail as well.
  const Case cases[] = {
      {"chrome", "/h/.config/google-chrome/Default", true},
      {"firefox", "/h/ff/a", true},
      {"firefox", "/h/.config/google-chrome/Default", false},  // another browser's profile
      {"chrome", "/etc", false},
      {"chrome", "/h/.config/google-chrome/Default/", false},
      {"arc", "/h/ff/a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_scanned_profile(sources, c.id, c.path), c.found) << c.id << " " << c.path;
}

}  // namespace
}  // namespace orvel::imports
