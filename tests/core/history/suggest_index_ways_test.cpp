// The index answers by searching the blocks of rows that may hold a text,
// or by looking at the rows best first; either way, and as the table
// changes under it, its answers are the statements'.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/history/history_suggest.h"
#include "core/history/store_fixture.h"
#include "core/history/suggest_index.h"
#include "support/temp_dir.h"

namespace orvel::history {
namespace {

constexpr int64_t kDay = 86'400'000;
constexpr int64_t kNow = 1'750'000'000'123;
constexpr int64_t kStatementNow = kNow / 1000 * 1000;

// Joined without a space, so a typed text can also match across two words, as "tứcb" does where
// "tức" meets "b".
const std::vector<std::string> kWords = {"tin", "Tin", "tức", "www.", "vn", "50%", "mua_bán", "a",
                                         "b",   "://", "Đá",  "đá",   "x",  "\\",  "p1",      "p2"};

// Texts typed: common and rare ones, one that nothing holds, "www." ones,
// LIKE's own characters and what only a title or only a later "://" has.
const std::vector<std::string> kTyped = {"t",   "ti",  "tin",  "tin.vn", "vn",    "xyzq", "www.tin", "www.",
                                         "mua", "50%", "_",    "%",      "://",   "p1",   "đá",      "ĐÁ",
                                         "a",   "ab",  "tứcb", "://x",   "www.a", "p2/",  "b.vn/x",  "\\"};

struct Way {
  const char* name;
  SuggestTuning tuning;
};

// With 4 rows to a block, a few hundred rows fill many blocks. The first two entries each shut one
// way off with a limit of 0 and leave the other ample room; the third has limits low enough to be
// reached partway through an answer; the last takes the default tuning.
const Way kWays[] = {
    {"blocks searched",
     {.rows_per_block = 4,
      .most_searched_blocks = 1'000'000,
      .most_walked = 0,
      .most_leading = 1'000'000,
      .most_unordered = 1'000'000,
      .most_dead = 1'000'000}},
    {"best first",
     {.rows_per_block = 4,
      .most_searched_blocks = 0,
      .most_walked = 1'000'000,
      .most_leading = 0,
      .most_unordered = 16,
      .most_dead = 40}},
    {"best first, cut short",
     {.rows_per_block = 4,
      .most_searched_blocks = 0,
      .most_walked = 25,
      .most_leading = 2,
      .most_unordered = 3,
      .most_dead = 10}},
    {"as the browser has it", {}},
};

// gtest finds this through the namespace of its argument, so it must stay in that of Way; a
// failure then shows the name instead of the object's bytes.
void PrintTo(const Way& way, std::ostream* out) {
  *out << way.name;
}

class SuggestIndexWays : public ::testing::TestWithParam<Way> {
 protected:
  orvel::testing::TempDir dir;
  HistoryStore store = testing::open_store(dir.path());
  std::mt19937 random{20240601};

  // n must be above 0, as n - 1 would wrap to the largest size_t; callers that draw from the table
  // check that it has rows first.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }
  std::string words(std::size_t most) {
    std::string out;
    for (std::size_t n = 1 + pick(most); n > 0; --n) out += kWords[pick(kWords.size())];
    return out;
  }
  // Times ahead of now give negative scores and, a day ahead exactly,
  // SQLite's NULL; some rows are seen often, so that runs of one count are
  // long.
  HistoryRow row() {
    // A suggestion's score divides the visits by 1 + age in days. At kStatementNow + kDay that is
    // 1 - 1 = 0, which SQLite turns into NULL; two days ahead it is about -1, so more visits rank
    // lower; half a day ahead it is about 0.5, which doubles the count.
    static const int64_t times[] = {kNow,
                                    kNow - kDay,
                                    kNow - 7 * kDay,
                                    kNow - 300 * kDay,
                                    kNow + kDay,
                                    kStatementNow + kDay,
                                    kNow + 2 * kDay,
                                    kNow + kDay / 2,
                                    kNow - 3'600'000,
                                    0};
    std::string url = fmt::format("{}{}{}.vn/{}", pick(3) == 0 ? "http://" : "https://", pick(4) == 0 ? "www." : "",
                                  words(2), words(2));
    // The pattern "%://text%" is met by any "://" in the address, so a text right after this
    // second one puts the row among the leading ones too.
    if (pick(6) == 0) url += fmt::format("?u=https://{}", words(2));
    const int64_t visits = pick(5) == 0 ? 50 + static_cast<int64_t>(pick(3)) : 1 + static_cast<int64_t>(pick(3));
    return {std::move(url), pick(4) == 0 ? "" : words(3), visits, times[pick(std::size(times))]};
  }

  void change_something() {
    const auto rows = testing::all_rows(store);
    switch (pick(5)) {
      case 0: {
        // The check for an empty table stands before the draw from rows, which needs at least one.
        // Otherwise about half of the visits go to an address already stored.
        const HistoryRow r = pick(2) == 0 || rows.empty() ? row() : rows[pick(rows.size())];
        ASSERT_TRUE(record_visit(store, r.url, r.title, kNow - static_cast<int64_t>(pick(5)) * kDay).ok());
        break;
      }
      case 1:
        if (!rows.empty()) {
          ASSERT_TRUE(update_history_title(store, rows[pick(rows.size())].url, words(2)).ok());
        }
        break;
      case 2:
        if (!rows.empty()) {
          ASSERT_TRUE(delete_history_url(store, rows[pick(rows.size())].url).ok());
        }
        break;
      case 3: {
        std::vector<HistoryRow> batch;
        for (std::size_t n = pick(12); n > 0; --n) batch.push_back(row());
        ASSERT_TRUE(import_history_rows(store, batch).ok());
        break;
      }
      // Takes the rows two days ahead; those at kStatementNow + kDay lie 123 ms before the
      // earliest cutoff and stay.
      default: ASSERT_TRUE(clear_history_since(store, kNow + kDay + static_cast<int64_t>(pick(3))).ok());
    }
  }

  // The patterns bind from ?1 onward and the limit right after them, so the SQL must number its
  // places that way: ?4 after three patterns, ?5 after four. A failed step ends the list just as
  // the last row does, which leaves it to the caller's comparison to notice.
  std::vector<int64_t> rowids(std::string_view sql, const std::vector<std::string>& patterns, int64_t limit) {
    Result<CachedStatement> query = store.conn.prepare_cached(sql);
    EXPECT_TRUE(query.ok()) << query.message();
    int at = 1;
    for (const std::string& p : patterns) EXPECT_TRUE((*query)->bind(at++, p).ok());
    EXPECT_TRUE((*query)->bind(at, limit).ok());
    std::vector<int64_t> out;
    while ((*query)->step().value_or(false)) out.push_back((*query)->integer(0).value_or(-1));
    return out;
  }

  void expect_same(SuggestIndex& index, const std::string& text) {
    std::string_view after_www = text;
    while (after_www.starts_with("www.")) after_www.remove_prefix(4);
    // The statement's own order among rows that tie is the scan's, by rowid.
    const std::vector<int64_t> ranked =
        rowids(fmt::format("SELECT rowid FROM urls WHERE url LIKE ?1 ESCAPE '\\' OR title LIKE ?1 ESCAPE '\\' ORDER BY "
                           "(url LIKE ?2 ESCAPE '\\' OR url LIKE ?3 ESCAPE '\\') DESC, visit_count * 1.0 / (1 + ({} - "
                           "last_visit) / 86400000.0) DESC, rowid LIMIT ?4",
                           kStatementNow),
               {fmt::format("%{}%", escape_like(text)), fmt::format("%://{}%", escape_like(after_www)),
                fmt::format("%://www.{}%", escape_like(text))},
               kSuggestionRows);
    // Carries the same time as the SQL above; with another, the scores and so the order could
    // differ.
    const SuggestQuery query{text, after_www, kStatementNow, static_cast<std::size_t>(kSuggestionRows)};
    // Comparing with an optional makes an index that gives no answer fail as well, and the order
    // counts, ties included.
    EXPECT_EQ(index.rank(store.conn, query), std::optional(ranked)) << text;

    // Turns "50%" into "50\%", so that LIKE reads the sign as typed; the index gets the text
    // unescaped.
    const std::string rest = escape_like(text);
    const std::vector<int64_t> prefixed = rowids(
        "SELECT rowid FROM urls WHERE url LIKE ?1 ESCAPE '\\' OR url LIKE ?2 ESCAPE '\\' OR url LIKE ?3 ESCAPE "
        "'\\' OR url LIKE ?4 ESCAPE '\\' ORDER BY visit_count DESC, last_visit DESC, rowid LIMIT ?5",
        {fmt::format("https://{}%", rest), fmt::format("http://{}%", rest), fmt::format("https://www.{}%", rest),
         fmt::format("http://www.{}%", rest)},
        kCompletionRows);
    EXPECT_EQ(index.prefix_candidates(store.conn, text, kCompletionRows), std::optional(prefixed)) << text;
  }
};

TEST_P(SuggestIndexWays, AnswerAsTheStatementsWhileRowsComeChangeAndGo) {
  // Separate from the index inside the store, so it meets the table's changes through the
  // connection passed with each question.
  SuggestIndex index(GetParam().tuning);
  std::vector<HistoryRow> rows;
  for (int i = 0; i < 300; ++i) rows.push_back(row());
  ASSERT_TRUE(import_history_rows(store, rows).ok());
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    for (const std::string& text : kTyped) expect_same(index, text);
    for (int i = 0; i < 5; ++i) expect_same(index, words(2));
    for (std::size_t n = 1 + pick(8); n > 0; --n) change_something();
    // Now and then a row the scores cannot be walked over: no visits.
    if (round % 10 == 5) {
      ASSERT_TRUE(import_history_rows(store, std::vector<HistoryRow>{{row().url, "tin", 0, kNow}}).ok());
    }
    if (round % 10 == 7) {
      // Also drops the row without visits added two rounds before, as its last visit is kNow, so
      // that later rounds can walk the scores again.
      ASSERT_TRUE(clear_history_since(store, kNow - kDay).ok());
    }
  }
}

// The history page's search: rows visited at the same time (the fixture
// has few times), capitals and Vietnamese letters, and pages from the
// first to past the last, as the table changes under the index.
TEST_P(SuggestIndexWays, HistoryPagesAnswerAsThePageStatementWhileRowsComeChangeAndGo) {
  // history_page is given only the store, so the tuned index has to sit there to be the one it
  // asks.
  store.suggest_index = std::make_unique<SuggestIndex>(GetParam().tuning);
  std::vector<HistoryRow> rows;
  for (int i = 0; i < 300; ++i) rows.push_back(row());
  ASSERT_TRUE(import_history_rows(store, rows).ok());
  // UINT64_MAX plus a page's row count would wrap around to a small number; such an offset must
  // still count as past the last row.
  const uint64_t offsets[] = {0, 1, 7, 99, 100, 150, 250, 1'000, UINT64_MAX};
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> texts = kTyped;
    for (int i = 0; i < 4; ++i) texts.push_back(words(2));
    for (const std::string& text : texts) {
      for (const uint64_t offset : offsets) {
        const Result<std::vector<HistoryRow>> expected = page_statement_rows(store, text, offset);
        ASSERT_TRUE(expected.ok()) << expected.message();
        // Asked directly, since history_page could fall back on the statement and hide an index
        // that gave no answer.
        const std::optional<std::vector<int64_t>> rowids =
            store.suggest_index->page(store.conn, text, offset, kHistoryPageRows);
        ASSERT_TRUE(rowids.has_value()) << text;
        EXPECT_EQ(history_rows_by_id(store, *rowids).value(), *expected) << text << " from " << offset;
        EXPECT_EQ(history_page(store, text, offset).value(), *expected) << text << " from " << offset;
      }
    }
    for (std::size_t n = 1 + pick(8); n > 0; --n) change_something();
    if (round % 4 == 2) {
      ASSERT_TRUE(clear_history_since(store, kNow - kDay).ok());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, SuggestIndexWays, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) {
                           // gtest takes only letters, digits and underscores in a test name, and
                           // no two names alike: "best first, cut short" becomes
                           // "bestfirstcutshort", so the names in kWays must differ in more than
                           // spaces and commas.
                           std::string name;
                           // The cast to unsigned char is needed because isalnum is undefined for
                           // a negative char.
                           for (const char* c = info.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace
}  // namespace orvel::history
