#include "core/history/suggest_index.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/history/history_suggest.h"
#include "core/history/store_fixture.h"
#include "support/temp_dir.h"

namespace orvel::history {
namespace {

constexpr int64_t kDay = 86'400'000;
constexpr int64_t kNow = 1'750'000'000'123;
// "Now" as the statement counts it, in whole seconds.
constexpr int64_t kStatementNow = kNow / 1000 * 1000;

// Pieces of addresses, titles and typed texts: LIKE's own characters, the
// escape, capitals, Vietnamese letters in both cases, "www." and "://".
const std::vector<std::string> kPieces = {"ab",   "Ab", "AB",  "a_b", "a%b", "a\\b", "ăn", "Ăn",  "đá", "Đá", "www.",
                                          "WWW.", "x",  "://", "50%", "_",   "%",    "\\", "tin", "ế",  "b",  "a"};

class SuggestIndexMatchesTheStatement : public ::testing::Test {
 protected:
  orvel::testing::TempDir dir;
  HistoryStore store = testing::open_store(dir.path());
  std::mt19937 random{20240601};

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }
  std::string pieces(std::size_t most) {
    std::string out;
    for (std::size_t n = 1 + pick(most); n > 0; --n) out += kPieces[pick(kPieces.size())];
    return out;
  }
  std::string address() {
    std::string url = pick(3) == 0 ? "http://" : "https://";
    if (pick(3) == 0) url += pick(2) == 0 ? "www." : "WWW.";
    const std::string host = pieces(2);
    url += fmt::format("{}.vn/{}", host, pieces(2));
    if (pick(5) == 0) url += fmt::format("?u=https://{}", pieces(2));  // "://" again after the scheme
    return url;
  }
  // Few counts and times, so that rows tie; times ahead of now give
  // negative scores and, exactly one day ahead, SQLite's NULL.
  HistoryRow row() {
    static const int64_t times[] = {kNow,
                                    kNow - kDay,
                                    kNow - 7 * kDay,
                                    kNow - 14 * kDay,
                                    kNow + kDay,
                                    kStatementNow + kDay,
                                    kNow + 2 * kDay,
                                    kNow + kDay / 2,
                                    INT64_MIN,
                                    0};
    std::string title = pick(4) == 0 ? "" : pieces(3);
    return {address(), std::move(title), 1 + static_cast<int64_t>(pick(3)), times[pick(std::size(times))]};
  }
  std::string typed() {
    std::string text = pieces(2);
    if (pick(4) == 0) text = fmt::format("www.{}", text);
    return text;
  }

  void change_something() {
    switch (pick(5)) {
      case 0: {
        const HistoryRow r = row();
        ASSERT_TRUE(record_visit(store, r.url, r.title, r.last_visit).ok());
        break;
      }
      case 1: {
        const auto rows = testing::all_rows(store);
        if (!rows.empty()) {
          ASSERT_TRUE(update_history_title(store, rows[pick(rows.size())].url, pieces(2)).ok());
        }
        break;
      }
      case 2: {
        const auto rows = testing::all_rows(store);
        if (!rows.empty()) {
          ASSERT_TRUE(delete_history_url(store, rows[pick(rows.size())].url).ok());
        }
        break;
      }
      case 3: {
        std::vector<HistoryRow> batch;
        for (std::size_t n = pick(20); n > 0; --n) batch.push_back(row());
        ASSERT_TRUE(import_history_rows(store, batch).ok());
        break;
      }
      default: ASSERT_TRUE(clear_history_since(store, kNow + kDay + static_cast<int64_t>(pick(3))).ok());
    }
  }

  int64_t rowid_of(const std::string& url) {
    Result<CachedStatement> find = store.conn.prepare_cached("SELECT rowid FROM urls WHERE url = ?1");
    if (!find || !(*find)->bind(1, url) || !(*find)->step().value_or(false)) return -1;
    return (*find)->integer(0).value_or(-1);
  }

  // The public answer equals the statement's, and so does the index's own
  // (the answer might otherwise be the statement's, run when the index
  // finds a row it ranked gone).
  void expect_same_rows(const std::string& text) {
    Result<std::vector<HistoryRow>> fast = history_suggestion_rows(store, text, kNow);
    Result<std::vector<HistoryRow>> plain = suggestion_statement_rows(store, text, kNow);
    ASSERT_TRUE(fast.ok() && plain.ok()) << text;
    EXPECT_EQ(*fast, *plain) << text;

    std::string_view after_www = text;
    while (after_www.starts_with("www.")) after_www.remove_prefix(4);
    const SuggestQuery query{text, after_www, kStatementNow, static_cast<std::size_t>(kSuggestionRows)};
    std::vector<int64_t> expected;
    for (const HistoryRow& row : *plain) expected.push_back(rowid_of(row.url));
    EXPECT_EQ(store.suggest_index->rank(store.conn, query), std::optional(expected)) << text;
  }

  // The completion's candidates equal the prefix statement's: the same
  // visits and last visits in the same order, and the same rows wherever
  // that order decides (SQLite leaves the order of rows that tie open, so
  // among the last ones to make the list either may come).
  void expect_same_candidates(const std::string& rest) {
    ASSERT_TRUE(store.suggest_index->prefix_candidates(store.conn, rest, kCompletionRows).has_value()) << rest;
    Result<std::vector<CompletionCandidate>> fast = completion_candidates(store, rest, kNow);
    Result<std::vector<CompletionCandidate>> plain = completion_statement_candidates(store, rest, kNow);
    ASSERT_TRUE(fast.ok() && plain.ok()) << rest;
    std::map<std::string, std::pair<int64_t, int64_t>> counts;
    for (const HistoryRow& row : testing::all_rows(store)) counts[row.url] = {row.visit_count, row.last_visit};
    auto keyed = [&](const std::vector<CompletionCandidate>& list) {
      std::vector<std::pair<std::pair<int64_t, int64_t>, std::string>> out;
      for (const CompletionCandidate& c : list) out.push_back({counts.at(c.url), c.url});
      return out;
    };
    auto a = keyed(*fast);
    auto b = keyed(*plain);
    ASSERT_EQ(a.size(), b.size()) << rest;
    if (a.empty()) return;
    const auto last = a.back().first;
    auto settled = [&](auto list) {
      std::erase_if(list, [&](const auto& k) { return k.first == last; });
      std::sort(list.begin(), list.end());
      return list;
    };
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].first, b[i].first) << rest << " at " << i;
    EXPECT_EQ(settled(a), settled(b)) << rest;
    if (a.size() < static_cast<std::size_t>(kCompletionRows)) {
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      EXPECT_EQ(a, b) << rest;
    }
  }
};

TEST_F(SuggestIndexMatchesTheStatement, OverRandomRowsAndTextsAsTheTableChanges) {
  std::vector<HistoryRow> rows;
  for (int i = 0; i < 400; ++i) rows.push_back(row());
  ASSERT_TRUE(import_history_rows(store, rows).ok());
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 15; ++i) expect_same_rows(typed());
    for (int i = 0; i < 5; ++i) expect_same_candidates(pieces(2));
    for (std::size_t n = 1 + pick(4); n > 0; --n) change_something();
  }
}

// A store opened from its image reads its copy of the table on a thread of
// its own; the changes made before the first answer are in that answer, and
// the answers go on equal to the statement's.
TEST_F(SuggestIndexMatchesTheStatement, AfterAReopenWithChangesMadeWhileTheCopyWasRead) {
  std::vector<HistoryRow> rows;
  for (int i = 0; i < 2000; ++i) rows.push_back(row());
  ASSERT_TRUE(import_history_rows(store, rows).ok());
  ASSERT_TRUE(flush_history(store));
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    store = testing::open_store(dir.path());
    ASSERT_NE(store.suggest_index, nullptr);
    for (int i = 0; i < round * 3; ++i) change_something();
    for (int i = 0; i < 15; ++i) expect_same_rows(typed());
    for (int i = 0; i < 5; ++i) expect_same_candidates(pieces(2));
    for (int i = 0; i < 3; ++i) change_something();
    for (int i = 0; i < 5; ++i) expect_same_rows(typed());
    ASSERT_TRUE(flush_history(store));
  }
}

// Rows the update hook saw change and then went back with a rollback are
// read again; a delete of every row, which SQLite carries out without
// calling the hook, makes the index read the whole table again (the new
// rows take the old rowids).
TEST_F(SuggestIndexMatchesTheStatement, AfterARollbackAndChangesTheHookDoesNotSee) {
  const std::vector<HistoryRow> first = {
      {"https://ab.vn/", "", 1, kNow}, {"https://ab.vn/2", "", 1, kNow}, {"https://ab.vn/3", "", 1, kNow}};
  ASSERT_TRUE(import_history_rows(store, first).ok());
  expect_same_rows("ab");
  ASSERT_TRUE(store.conn
                  .execute_batch("CREATE TEMP TRIGGER refuse BEFORE INSERT ON urls WHEN NEW.url = 'https://bad.vn/' "
                                 "BEGIN SELECT RAISE(ABORT, 'từ chối'); END;")
                  .ok());
  const std::vector<HistoryRow> refused = {
      {"https://ab.vn/", "", 9, kNow}, {"https://abc.vn/", "", 5, kNow}, {"https://bad.vn/", "", 1, kNow}};
  ASSERT_FALSE(import_history_rows(store, refused).ok());
  expect_same_rows("ab");
  EXPECT_EQ(testing::urls_of(history_suggestion_rows(store, "ab", kNow).value()),
            (std::vector<std::string>{"https://ab.vn/", "https://ab.vn/2", "https://ab.vn/3"}));

  ASSERT_TRUE(store.conn.execute_batch("DELETE FROM urls").ok());
  const std::vector<HistoryRow> fresh = {{"https://cd.vn/", "", 1, kNow}, {"https://ef.vn/ab", "", 1, kNow}};
  ASSERT_TRUE(import_history_rows(store, fresh).ok());
  for (const char* text : {"ab", "cd", "ef"}) expect_same_rows(text);
}

// Texts that LIKE does not read as their bytes go to the statement, which
// then answers alone.
TEST_F(SuggestIndexMatchesTheStatement, WhereLikeReadsCharactersOtherwiseTheStatementAnswers) {
  const std::vector<HistoryRow> batch = {
      {"https://a.vn/1", "x\xEF\xBF\xBEy", 1, kNow},  // U+FFFE, which LIKE reads as U+FFFD
      {"https://a.vn/2", "x\xEF\xBF\xBDy", 2, kNow},
      {"https://a.vn/3", std::string("ab\0cd", 5), 3, kNow},  // LIKE stops at the NUL
  };
  ASSERT_TRUE(import_history_rows(store, batch).ok());
  for (const std::string text : {"x\xEF\xBF\xBDy", "x\xEF\xBF\xBEy", "cd", "ab"}) {
    EXPECT_EQ(history_suggestion_rows(store, text, kNow).value(), suggestion_statement_rows(store, text, kNow).value())
        << text;
    EXPECT_EQ(history_page(store, text, 0).value(), page_statement_rows(store, text, 0).value()) << text;
  }
  const struct {
    std::string text;
    bool answered;
  } texts[] = {
      {"ab", false},  // a row holds U+FFFE
      {"\xC3", false},
      {std::string("a\0b", 3), false},
      {std::string(50'000, 'a'), false},  // longer than a LIKE pattern may be
  };
  for (const auto& t : texts) {
    SuggestIndex index;
    const SuggestQuery query{t.text, t.text, kNow, 6};
    EXPECT_EQ(index.rank(store.conn, query).has_value(), t.answered) << t.text.substr(0, 10);
    EXPECT_EQ(index.prefix_candidates(store.conn, t.text, 60).has_value(), t.answered) << t.text.substr(0, 10);
    EXPECT_EQ(completion_candidates(store, t.text, kNow).ok(),
              completion_statement_candidates(store, t.text, kNow).ok());
    EXPECT_EQ(history_suggestion_rows(store, t.text, kNow).ok(), suggestion_statement_rows(store, t.text, kNow).ok());
    EXPECT_EQ(index.page(store.conn, t.text, 0, kHistoryPageRows).has_value(), t.answered) << t.text.substr(0, 10);
    EXPECT_EQ(history_page(store, t.text, 0).ok(), page_statement_rows(store, t.text, 0).ok());
  }
}

}  // namespace
}  // namespace orvel::history
