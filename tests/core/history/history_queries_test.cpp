/*
 * Runs the history queries against a real store in a temporary folder: recording, retitling,
 * searching, paging, clearing, importing and ranking. Tests fill the table through record_visit or
 * import_history_rows, then compare the rows read back. Many also reset store.dirty first, because
 * that flag must rise exactly when a call has changed something worth saving.
 */
#include "core/history/history_queries.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/history/store_fixture.h"
#include "support/temp_dir.h"

namespace orvel::history {
namespace {

using testing::all_rows;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;
using testing::urls_of;

class HistoryQueries : public ::testing::Test {
 protected:
  orvel::testing::TempDir dir;
  // Declared after dir because it opens inside that folder; members are destroyed in reverse, so
  // the store goes before the folder does.
  HistoryStore store = testing::open_store(dir.path());

  // A failed ASSERT returns only from this helper: the failure is recorded, but the calling test
  // runs on.
  void visit(const std::string& url, const std::string& title, int64_t time) {
    ASSERT_TRUE(record_visit(store, url, title, time).ok()) << url;
  }
  // Importing, unlike a visit, lets a test choose the count, and one row is passed as a span of
  // length one.
  void add(const HistoryRow& row) { ASSERT_TRUE(import_history_rows(store, std::span(&row, 1)).ok()) << row.url; }
  std::vector<std::string> page_urls(std::string_view text, uint64_t offset = 0) {
    Result<std::vector<HistoryRow>> rows = history_page(store, text, offset);
    // ASSERT needs a void function, so a failed query is reported this way and yields an empty
    // list.
    if (!rows) ADD_FAILURE() << rows.message();
    return rows ? urls_of(*rows) : std::vector<std::string>{};
  }
};

TEST_F(HistoryQueries, OnlyWebAddressesOutsideTheBrowserAndUnder4096BytesAreRecorded) {
  const std::string https = "https://a.vn/";
  struct Case {
    std::string url;
    bool recorded;
  };
  // The prefix is 13 bytes, so 4082 letters make 4095 bytes, the longest address accepted, and
  // 4083 make 4096, which is refused.
  const Case cases[] = {
      {"https://a.vn/x", true},
      {"http://a.vn/", true},
      {"HTTPS://a.vn/y", false},  // the scheme is compared byte for byte
      {"Http://a.vn/", false},
      {"ftp://a.vn/", false},
      {"orvel://localhost", false},
      {"orvel://localhost/history", false},
      {"orvel://localhost?x", false},
      {"orvel://localhost#top", false},
      {"orvel://settings", false},
      {https + std::string(4095 - https.size(), 'a'), true},
      {https + std::string(4096 - https.size(), 'b'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 40));
    // All cases share one store, so the flag is cleared each time and the check below looks for
    // this address instead of comparing the whole table.
    store.dirty = false;
    // A refused address is still a success; only the missing row and the unset flag show that it
    // was skipped.
    ASSERT_TRUE(record_visit(store, c.url, "T", 1000).ok());
    const auto rows = urls_of(all_rows(store));
    EXPECT_EQ(std::find(rows.begin(), rows.end(), c.url) != rows.end(), c.recorded);
    EXPECT_EQ(store.dirty, c.recorded);
  }
}

TEST_F(HistoryQueries, VisitsCountUpAndTheTitleChangesOnlyToANonEmptyOne) {
  const std::string url = "https://a.vn/";
  visit(url, "Trang A", 1000);
  // The empty title leaves "Trang A" in place while the count goes from 1 to 2 and the time to
  // 2000.
  visit(url, "", 2000);
  EXPECT_THAT(all_rows(store), ElementsAre(HistoryRow{url, "Trang A", 2, 2000}));

  ASSERT_TRUE(update_history_title(store, url, "Trang A mới").ok());
  EXPECT_THAT(all_rows(store), ElementsAre(HistoryRow{url, "Trang A mới", 2, 2000}));

  // Neither an empty title nor an unknown address changes a row, so
  // neither leaves anything to write.
  store.dirty = false;
  ASSERT_TRUE(update_history_title(store, url, "").ok());
  ASSERT_TRUE(update_history_title(store, "https://b.vn/", "B").ok());
  EXPECT_FALSE(store.dirty);
  EXPECT_THAT(all_rows(store), ElementsAre(HistoryRow{url, "Trang A mới", 2, 2000}));
}

TEST_F(HistoryQueries, SearchTextsMatchLiterallyInAddressOrTitle) {
  visit("https://a.vn/sale", "Giảm 50% hôm nay", 1);
  visit("https://b.vn/500", "500 đồng", 2);
  visit("https://c.vn/a_b", "", 3);
  visit("https://d.vn/axb", "", 4);
  visit("https://e.vn/x\\y", "", 5);
  visit("https://f.vn/", "Ăn uống", 6);
  struct Case {
    std::string text;
    std::vector<std::string> urls;  // newest first
  };
  // The rows include decoys for SQL wildcards: if "_" were one, "a_b" would also find "axb", and
  // if "%" were one, "50%" would also find the address ending in "500". "50" finds one row by its
  // title and one by its address.
  const Case cases[] = {
      {"50%", {"https://a.vn/sale"}},
      {"50", {"https://b.vn/500", "https://a.vn/sale"}},
      {"a_b", {"https://c.vn/a_b"}},
      {" \u00a0A_B\t", {"https://c.vn/a_b"}},  // trimmed; ASCII letters in either case
      {"x\\y", {"https://e.vn/x\\y"}},
      {"Ăn", {"https://f.vn/"}},
      {"ăn", {}},  // only ASCII letters match in either case
      {"",
       {"https://f.vn/", "https://e.vn/x\\y", "https://d.vn/axb", "https://c.vn/a_b", "https://b.vn/500",
        "https://a.vn/sale"}},
  };
  for (const Case& c : cases) EXPECT_EQ(page_urls(c.text), c.urls) << c.text;
}

TEST_F(HistoryQueries, PagesHoldAHundredRowsNewestFirst) {
  std::vector<HistoryRow> rows;
  // The index doubles as the visit time, so s249 is the newest and s0 the oldest.
  for (int i = 0; i < 250; ++i) rows.push_back({fmt::format("https://s{}.vn/", i), "", 1, i});
  ASSERT_EQ(import_history_rows(store, rows).value_or(0), 250u);

  const struct {
    uint64_t offset;
    size_t count;
    std::string first, last;
  } pages[] = {
      {0, 100, "https://s249.vn/", "https://s150.vn/"},
      {100, 100, "https://s149.vn/", "https://s50.vn/"},
      {200, 50, "https://s49.vn/", "https://s0.vn/"},
  };
  for (const auto& p : pages) {
    const auto urls = page_urls("", p.offset);
    ASSERT_EQ(urls.size(), p.count) << p.offset;
    EXPECT_EQ(urls.front(), p.first);
    EXPECT_EQ(urls.back(), p.last);
  }
  // An offset equal to the number of rows is an empty page, not an error.
  EXPECT_THAT(page_urls("", 250), IsEmpty());
  EXPECT_THAT(first_history_page(store).value_or(std::vector<HistoryRow>{}).size(), 100u);
}

TEST_F(HistoryQueries, ClearingRemovesWhatWasVisitedSinceTheTime) {
  struct Case {
    int64_t since;
    std::vector<std::string> left;
  };
  // The bound is inclusive: since 0 removes the row at time 0 along with those at 100 and 200, and
  // since 150 removes only the one at 200. Rows left are listed by address.
  const Case cases[] = {
      {0, {"https://old.vn/"}},  // a row imported with a time before the epoch stays
      {150, {"https://a.vn/", "https://old.vn/", "https://zero.vn/"}},
  };
  for (const Case& c : cases) {
    // Starting from 0 would leave the previous case's row at -5, so the table is emptied from the
    // smallest time.
    ASSERT_TRUE(clear_history_since(store, INT64_MIN).ok());
    add({"https://old.vn/", "", 1, -5});
    add({"https://zero.vn/", "", 1, 0});
    add({"https://a.vn/", "", 1, 100});
    add({"https://b.vn/", "", 1, 200});
    store.dirty = false;
    ASSERT_TRUE(clear_history_since(store, c.since).ok());
    EXPECT_TRUE(store.dirty);
    EXPECT_EQ(urls_of(all_rows(store)), c.left) << c.since;
  }
}

TEST_F(HistoryQueries, DeletingAnAddressRemovesOnlyIt) {
  visit("https://a.vn/", "A", 1);
  visit("https://b.vn/", "B", 2);
  store.dirty = false;
  ASSERT_TRUE(delete_history_url(store, "https://a.vn/").ok());
  EXPECT_TRUE(store.dirty);
  EXPECT_THAT(urls_of(all_rows(store)), ElementsAre("https://b.vn/"));
}

TEST_F(HistoryQueries, AnImportKeepsTheLargerCountTheLaterVisitAndAStoredTitle) {
  add({"https://a.vn/", "A", 5, 1000});
  add({"https://b.vn/", "", 2, 1000});
  store.dirty = false;
  // For a.vn the stored count 5, time 1000 and title all win. For b.vn the count stays 2, the time
  // moves to 2000 and the empty title is filled. A count of 0 is stored as 1. The last two
  // addresses are of kinds that are not recorded, and are skipped without failing the import.
  const std::vector<HistoryRow> imported = {
      {"https://a.vn/", "A khác", 3, 500},
      {"https://b.vn/", "B", 1, 2000},
      {"https://c.vn/", "C", 0, 10},
      {"HTTPS://d.vn/", "D", 4, 10},
      {"orvel://localhost/history", "Lịch sử", 4, 10},
  };
  Result<std::size_t> written = import_history_rows(store, imported);
  ASSERT_TRUE(written.ok()) << written.message();
  // The count covers accepted rows, so a.vn is included although its values did not change.
  EXPECT_EQ(*written, 3u);
  EXPECT_TRUE(store.dirty);
  EXPECT_THAT(all_rows(store),
              ElementsAre(HistoryRow{"https://a.vn/", "A", 5, 1000}, HistoryRow{"https://b.vn/", "B", 2, 2000},
                          HistoryRow{"https://c.vn/", "C", 1, 10}));
}

TEST_F(HistoryQueries, AnImportWithAFailingRowLeavesTheTableAsItWas) {
  add({"https://a.vn/", "", 1, 1000});
  // The trigger makes the third row fail after two have been written. RAISE(ABORT) undoes only its
  // own statement, so the table can match its earlier state only if the whole import is rolled
  // back as one transaction.
  ASSERT_TRUE(store.conn
                  .execute_batch("CREATE TEMP TRIGGER refuse BEFORE INSERT ON urls WHEN NEW.url = 'https://bad.vn/' "
                                 "BEGIN SELECT RAISE(ABORT, 'từ chối'); END;")
                  .ok());
  const auto before = all_rows(store);
  store.dirty = false;
  const std::vector<HistoryRow> imported = {
      {"https://a.vn/", "A", 9, 5000},
      {"https://new.vn/", "N", 1, 10},
      {"https://bad.vn/", "", 1, 10},
      {"https://after.vn/", "", 1, 10},
  };
  Result<std::size_t> written = import_history_rows(store, imported);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.message(), "từ chối");
  EXPECT_EQ(all_rows(store), before);
  EXPECT_FALSE(store.dirty);
  // A transaction left open here would matter later, since SQLite refuses a BEGIN inside another.
  EXPECT_FALSE(store.conn.in_transaction());
  // The connection takes the next import as usual.
  EXPECT_TRUE(import_history_rows(store, std::span(imported).first(2)).ok());
}

TEST_F(HistoryQueries, TopSitesKeepTheMostVisitedAddressOfEachHost) {
  add({"https://www.h.vn/", "", 9, 1});
  add({"https://h.vn/tin", "", 7, 1});
  add({"https://news.h.vn/", "", 5, 1});
  add({"http://WWW.www.h.vn./x", "", 4, 1});  // the same host once case, dots and every "www." go
  add({"https://k.vn/a", "", 3, 1});
  add({"https://k.vn/b", "", 3, 2});  // a later visit goes first among equals
  // The first, second and fourth rows share the host h.vn, of which the address with 9 visits
  // stands for all, while news.h.vn counts as a site of its own. The survivors are ordered by
  // visits: 9, 5, 3.
  EXPECT_THAT(urls_of(top_sites(store).value()),
              ElementsAre("https://www.h.vn/", "https://news.h.vn/", "https://k.vn/b"));

  // Twelve more hosts make fifteen distinct ones, more than the list returns.
  for (int i = 0; i < 12; ++i) add({fmt::format("https://s{}.vn/", i), "", 1, i});
  EXPECT_EQ(top_sites(store).value().size(), kTopSites);
}

}  // namespace
}  // namespace orvel::history
