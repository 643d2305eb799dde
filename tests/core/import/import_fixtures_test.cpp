// Profiles the real programs wrote (tests/fixtures/import/make.sh), read
// as they were left after a clean exit and as they were copied while the
// program ran.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/import/import_fixture.h"
#include "core/import/run_import.h"

namespace orvel::imports {
namespace {

namespace fs = std::filesystem;
using history::HistoryRow;

// Keeps the rows' order, so comparing the result with a list also checks that the newest visit
// comes first, while titles, counts and times are left out.
std::vector<std::string> urls(const std::vector<HistoryRow>& rows) {
  std::vector<std::string> out;
  for (const HistoryRow& row : rows) out.push_back(row.url);
  return out;
}

// googletest builds a new fixture object for each test, so both archives are unpacked again every
// time and no test sees what another did to the files.
class Fixtures : public testing::ImportTest {
 protected:
  Fixtures() {
    testing::unpack_fixture("chromium.tar.xz", source);
    testing::unpack_fixture("firefox.tar.xz", source);
  }
};

TEST_F(Fixtures, ChromiumProfileReadsToItsTreeAndVisits) {
  // Recorded after the constructor has unpacked the archives and before the import. The comparison
  // at the end then shows that reading left the profile folder as it was.
  const auto before = testing::folder_record(source);

  // The third argument asks for bookmarks and the fourth for history.
  ImportResult result = run_import(ImportEngine::Chromium, source / "chromium/Default", true, true);

  EXPECT_TRUE(result.errors.empty());
  ASSERT_TRUE(result.bookmarks);
  // The shape writes a folder as title/[children] and a bookmark as title=address, so one string
  // checks titles, nesting and order together.
  EXPECT_EQ(testing::bookmark_shape(*result.bookmarks),
            "Thanh dấu trang/[Trang A=http://127.0.0.1:47391/a.html], "
            "Dấu trang khác/[Thư mục/[Tệp=file:///tmp/orvel-fixture.html]]");
  // The subtraction for the newest row gives 13442020163780 − 11644473600000 = 1797546563780 ms
  // since 1970.
  ASSERT_TRUE(result.history);
  // last_visit_time is µs since 1601: / 1000 − 11,644,473,600,000.
  EXPECT_EQ(*result.history, (std::vector<HistoryRow>{
                                 {"http://127.0.0.1:47391/c.html", "Trang c", 1, 13442020163780 - 11'644'473'600'000},
                                 {"http://127.0.0.1:47391/b.html", "Trang b", 1, 13442020162210 - 11'644'473'600'000},
                                 {"http://127.0.0.1:47391/a.html", "Trang a", 1, 13442020160598 - 11'644'473'600'000},
                             }));
  EXPECT_EQ(testing::folder_record(source), before);
}

TEST_F(Fixtures, FirefoxProfileReadsToItsRootsAndVisits) {
  const auto before = testing::folder_record(source);

  ImportResult result = run_import(ImportEngine::Firefox, source / "firefox", true, true);

  EXPECT_TRUE(result.errors.empty());
  ASSERT_TRUE(result.bookmarks);
  EXPECT_EQ(testing::bookmark_shape(*result.bookmarks),
            "Thanh dấu trang/[Thư mục/[Trang B=http://127.0.0.1:47391/b.html]], "
            "Menu dấu trang/[Mozilla Firefox/[Get Help=https://support.mozilla.org/products/firefox, "
            "Customize Firefox=https://support.mozilla.org/kb/customize-firefox-controls-buttons-and-toolbars"
            "?utm_source=firefox-browser&utm_medium=default-bookmarks&utm_campaign=customize, "
            "Get Involved=https://www.mozilla.org/contribute/, About Us=https://www.mozilla.org/about/]]");
  // Firefox already counts from 1970, so its times are only divided by 1000, with no shift between
  // epochs.
  ASSERT_TRUE(result.history);
  // last_visit_date is µs since 1970.
  EXPECT_EQ(*result.history, (std::vector<HistoryRow>{
                                 {"http://127.0.0.1:47391/c.html", "Trang c", 1, 1797546581712},
                                 {"http://127.0.0.1:47391/b.html", "Trang b", 1, 1797546579933},
                                 {"http://127.0.0.1:47391/a.html", "Trang a", 1, 1797546577391},
                             }));
  EXPECT_EQ(testing::folder_record(source), before);
}

// Copies taken while the programs ran: Chromium's with its journal,
// Firefox's with a visit that was only in the write-ahead log.
TEST_F(Fixtures, FilesCopiedWhileTheProgramsRanAreRead) {
  const auto before = testing::folder_record(source);
  // Newest first. Both programs visited the same three pages, so one list serves for both.
  const std::vector<std::string> all = {"http://127.0.0.1:47391/c.html", "http://127.0.0.1:47391/b.html",
                                        "http://127.0.0.1:47391/a.html"};

  ImportResult chromium = run_import(ImportEngine::Chromium, source / "chromium/in-use", false, true);
  ImportResult firefox = run_import(ImportEngine::Firefox, source / "firefox/in-use", false, true);

  EXPECT_TRUE(chromium.errors.empty());
  ASSERT_TRUE(chromium.history);
  EXPECT_EQ(urls(*chromium.history), all);
  EXPECT_TRUE(firefox.errors.empty());
  ASSERT_TRUE(firefox.history);
  EXPECT_EQ(urls(*firefox.history), all);
  // Checked once after both imports, since the record covers the Chromium and the Firefox folder
  // alike.
  EXPECT_EQ(testing::folder_record(source), before);

  // Without its log the same file lacks the newest visit.
  fs::create_directories(root / "no-log");
  // SQLite looks for the log beside the database under the same name plus "-wal". Copying the main
  // file alone therefore leaves out whatever was not yet moved into it.
  fs::copy_file(source / "firefox/in-use/places.sqlite", root / "no-log/places.sqlite");
  ImportResult without = run_import(ImportEngine::Firefox, root / "no-log", false, true);
  ASSERT_TRUE(without.history);
  // Two rows instead of three prove that the newest visit above came from the log and not from the
  // main file.
  EXPECT_EQ(without.history->size(), 2u);
}

TEST_F(Fixtures, TheScanNamesTheProfileFromLocalState) {
  // HOME is pointed at the test's folder so that browsers installed for the user running the tests
  // cannot show up in the scan.
  orvel::testing::ScopedEnv home("HOME", root.path().string());
  orvel::testing::ScopedEnv config("XDG_CONFIG_HOME", source.string());

  const std::vector<ImportSource> sources = scan_import_sources();

  // Only Chromium is found: the Firefox fixture lies directly under the configuration folder, not
  // under .mozilla/firefox in HOME.
  ASSERT_EQ(sources.size(), 1u);
  // The name differs from the folder's name, Default, so it cannot have come from a plain listing.
  // The in-use folder beside it is not reported as a profile.
  EXPECT_EQ(sources[0].profiles,
            (std::vector<ImportProfile>{{"Your Chromium", source / "chromium/Default", true, true}}));
}

}  // namespace
}  // namespace orvel::imports
