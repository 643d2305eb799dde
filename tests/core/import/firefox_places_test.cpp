// Where the scan looks for Firefox: newer releases keep their profiles in
// the configuration folder, older ones in the home folder.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/import/import_fixture.h"
#include "core/import/import_sources.h"
#include "core/import/run_import.h"

namespace orvel::imports {
namespace {

namespace fs = std::filesystem;

// A Firefox folder as the browser leaves it after its first start: the
// profile list, the install list and one profile with its places database.
fs::path make_firefox_folder(const fs::path& firefox, const std::string& profile, const std::string& url) {
  // Kept relative to the Firefox folder because profiles.ini marks the path with IsRelative=1.
  const std::string folder = "Profiles/" + profile;
  fs::create_directories(firefox / folder);
  orvel::testing::write_bytes(firefox / "profiles.ini",
                              "[Install3B6073811A6ABF12]\nDefault=" + folder +
                                  "\nLocked=1\n\n[Profile0]\nName=default-esr\nIsRelative=1\nPath=" + folder +
                                  "\nDefault=1\n\n[General]\nStartWithLastProfile=1\nVersion=2\n");
  orvel::testing::write_bytes(firefox / "installs.ini", "[3B6073811A6ABF12]\nDefault=" + folder + "\nLocked=1\n");
  const fs::path places = firefox / folder / "places.sqlite";
  // The layout must run first: it creates the tables and fills bookmark ids 1 to 6 with the root
  // folders. The bookmark added next therefore takes id 7, sits under the toolbar (parent 3) and
  // points to the page through fk 1. The address is pasted into the SQL as it is, so it must not
  // contain a single quote.
  testing::run_sql(places, testing::kFirefoxLayout);
  testing::run_sql(places, "INSERT INTO moz_places(id, url, title, visit_count, last_visit_date) VALUES (1, '" + url +
                               "', 'Trang', 1, 1700000000000000);"
                               "INSERT INTO moz_bookmarks(id, type, fk, parent, position, title, dateAdded) VALUES"
                               " (7, 1, 1, 3, 0, 'Trang', 1700000000000000);");
  return firefox / folder;
}

// Keeps the order in which the scan returned the profiles, because the tests compare that order
// too.
std::vector<fs::path> firefox_profile_paths(const std::vector<ImportSource>& sources) {
  std::vector<fs::path> paths;
  for (const ImportSource& source : sources)
    if (source.id == kFirefoxId)
      for (const ImportProfile& profile : source.profiles) paths.push_back(profile.path);
  return paths;
}

class FirefoxPlaces : public testing::ImportTest {
 protected:
  // root belongs to the ImportTest base, so it is already built when these members are
  // initialised. HOME is then set before the test body runs, which keeps the scan away from the
  // real user's profiles.
  fs::path home = root / "home";
  orvel::testing::ScopedEnv set_home{"HOME", (root / "home").string()};
};

TEST_F(FirefoxPlaces, TheConfigurationFolderIsSearchedBeforeTheHomeFolder) {
  struct Case {
    std::string name;
    std::optional<std::string> xdg_config_home;  // "{root}" replaced
    bool in_config, in_home;
    std::vector<std::string> expected;  // relative to the test's root
  };
  const Case cases[] = {
      {"configuration folder set", "{root}/xdg", true, false, {"xdg/mozilla/firefox/Profiles/a.default-esr"}},
      {"unset: .config in the home folder",
       std::nullopt,
       true,
       false,
       {"home/.config/mozilla/firefox/Profiles/a.default-esr"}},
      {"not absolute: .config in the home folder",
       "xdg",
       true,
       false,
       {"home/.config/mozilla/firefox/Profiles/a.default-esr"}},
      {"only the home folder's", "{root}/xdg", false, true, {"home/.mozilla/firefox/Profiles/b.default"}},
      {"both: the configuration folder's first",
       "{root}/xdg",
       true,
       true,
       {"xdg/mozilla/firefox/Profiles/a.default-esr", "home/.mozilla/firefox/Profiles/b.default"}},
  };
  for (const Case& c : cases) {
    // A profile left by the previous case would be found again, so both places are emptied first.
    fs::remove_all(home);
    fs::remove_all(root / "xdg");
    std::optional<std::string> config = c.xdg_config_home;
    // "{root}" is six characters long, so substr(6) keeps the rest: "{root}/xdg" becomes the
    // test's root followed by "/xdg". The relative value "xdg" stays as it is.
    if (config && config->starts_with("{root}")) config = root.path().string() + config->substr(6);
    orvel::testing::ScopedEnv set_config("XDG_CONFIG_HOME", config);
    // Restates the rule under test to decide where the profile is created: only an absolute
    // XDG_CONFIG_HOME counts, while an unset or relative one falls back to .config in the home
    // folder.
    const fs::path config_home = config && config->starts_with('/') ? fs::path(*config) : home / ".config";
    if (c.in_config) make_firefox_folder(config_home / "mozilla/firefox", "a.default-esr", "https://a.example/");
    if (c.in_home) make_firefox_folder(home / ".mozilla/firefox", "b.default", "https://b.example/");

    std::vector<fs::path> expected;
    for (const std::string& path : c.expected) expected.push_back(root / path);
    EXPECT_EQ(firefox_profile_paths(scan_import_sources()), expected) << c.name;
  }
}

TEST_F(FirefoxPlaces, AProfileBothListsNameIsOfferedOnce) {
  orvel::testing::ScopedEnv set_config("XDG_CONFIG_HOME", (root / "xdg").string());
  // Lies outside both searched folders, so the scan can reach it only through the two lists
  // written below.
  const fs::path shared = make_firefox_folder(root / "elsewhere", "s.default", "https://s.example/");
  for (const fs::path& firefox : {root / "xdg/mozilla/firefox", home / ".mozilla/firefox"}) {
    fs::create_directories(firefox);
    // IsRelative=0 makes Path absolute, which lets two separate lists name the very same folder.
    orvel::testing::write_bytes(firefox / "profiles.ini",
                                "[Profile0]\nName=chung\nIsRelative=0\nPath=" + shared.string() + "\n");
  }

  // Comparing with a one-element list fails both when the profile is missing and when it is
  // offered twice.
  EXPECT_EQ(firefox_profile_paths(scan_import_sources()), std::vector<fs::path>{shared});
}

TEST_F(FirefoxPlaces, AProfileFoundInTheConfigurationFolderImports) {
  orvel::testing::ScopedEnv set_config("XDG_CONFIG_HOME", (root / "xdg").string());
  const fs::path profile = make_firefox_folder(root / "xdg/mozilla/firefox", "a.default-esr", "https://a.example/");

  const std::vector<fs::path> found = firefox_profile_paths(scan_import_sources());
  ASSERT_EQ(found, std::vector<fs::path>{profile});
  // Starts from the path the scan returned, so finding and reading are tested together. Both flags
  // are true, and both history and bookmarks are expected back.
  const ImportResult result = run_import(ImportEngine::Firefox, found[0], true, true);

  EXPECT_TRUE(result.errors.empty());
  ASSERT_TRUE(result.history);
  // The database holds a single page, so exactly one history entry must come out. When the test
  // ends, the ImportTest destructor also reports anything the import left in the temporary folder.
  ASSERT_EQ(result.history->size(), 1u);
  EXPECT_EQ(result.history->at(0).url, "https://a.example/");
  ASSERT_TRUE(result.bookmarks);
  EXPECT_FALSE(result.bookmarks->empty());
}

}  // namespace
}  // namespace orvel::imports
