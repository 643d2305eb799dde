/*
 * Checks the two lists made from history for a typed text, completion candidates and suggestion
 * rows, against a real store in a temporary folder. Most tests import rows with chosen visit
 * counts and times, ask for a list at the fixed time kNow and compare the addresses in order; one
 * reads SQLite's query plan instead. The lists age visits differently: a week halves a candidate's
 * score, a day a suggestion's.
 */
#include "core/history/history_suggest.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/history/history_statements.h"
#include "core/history/store_fixture.h"
#include "support/temp_dir.h"

namespace orvel::history {
namespace {

using ::testing::ElementsAre;
using testing::urls_of;

constexpr int64_t kDay = 86'400'000;
constexpr int64_t kNow = 1'750'000'000'000;

class HistorySuggest : public ::testing::Test {
 protected:
  // Declared before store, so the folder is there when the store opens and goes only after the
  // store is destroyed.
  orvel::testing::TempDir dir;
  HistoryStore store = testing::open_store(dir.path());

  void add(std::vector<HistoryRow> rows) { ASSERT_TRUE(import_history_rows(store, rows).ok()); }
  std::vector<std::string> candidate_urls(std::string_view rest) {
    const std::vector<CompletionCandidate> candidates = completion_candidates(store, rest, kNow).value();
    std::vector<std::string> out;
    for (const CompletionCandidate& c : candidates) out.push_back(c.url);
    return out;
  }
  std::vector<std::string> suggested(std::string_view text) {
    return urls_of(history_suggestion_rows(store, text, kNow).value());
  }
};

TEST_F(HistorySuggest, CandidatesScoreVisitsByTheAgeOfTheLastOne) {
  struct Case {
    int64_t visits;
    int64_t last_visit;
    double score;
  };
  // The score is visits / (1 + age in weeks): 6 / (1 + 2) = 2 after two weeks, 3 / (1 + 0.5) = 2
  // after half a week. Multiplying by 35 before dividing by 10 keeps the 3.5 days exact in
  // integers.
  const Case cases[] = {
      {6, kNow - 14 * kDay, 2.0},
      {6, kNow + 3 * kDay, 6.0},  // a visit in the future counts in full
      {4, kNow, 4.0},
      {4, kNow - 7 * kDay, 2.0},
      {3, kNow - 35 * kDay / 10, 2.0},  // half a week
  };
  for (const Case& c : cases) {
    // Empties the table, so that visits of the case before cannot count for this one, which has
    // the same address.
    ASSERT_TRUE(clear_history_since(store, INT64_MIN).ok());
    add({{"https://ab.vn/", "", c.visits, c.last_visit}});
    const auto candidates = completion_candidates(store, "ab", kNow).value();
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_DOUBLE_EQ(candidates[0].score, c.score) << c.visits << " " << c.last_visit;
  }
}

TEST_F(HistorySuggest, CandidatesBeginWithTheRestAfterSchemeOrWwwMostVisitedFirst) {
  add({
      {"https://www.ab.vn/", "", 5, 1},
      {"http://ab.vn/x", "", 7, 1},
      {"https://AB.VN/big", "", 3, 2},  // letters in either case
      {"https://ab.vn/small", "", 3, 1},
      {"https://xab.vn/", "", 9, 1},
      {"https://cd.vn/?q=ab", "", 9, 1},
      {"https://a_b.vn/", "", 9, 1},
      {"https://azb.vn/", "", 9, 1},  // "_" is no wildcard
  });
  // Visits decide first, 7, 5, 3 and 3; the later last visit, 2 before 1, settles the tie.
  EXPECT_THAT(candidate_urls("ab"),
              ElementsAre("http://ab.vn/x", "https://www.ab.vn/", "https://AB.VN/big", "https://ab.vn/small"));
  EXPECT_THAT(candidate_urls("a_b"), ElementsAre("https://a_b.vn/"));

  std::vector<HistoryRow> many;
  for (int i = 0; i < 70; ++i) many.push_back({fmt::format("https://many{}.vn/", i), "", 1, i});
  add(many);
  EXPECT_EQ(candidate_urls("many").size(), static_cast<size_t>(kCompletionRows));
}

// Each prefix is looked up in the case-free index instead of a scan of
// every row, which keeps a keystroke cheap in a long history.
TEST_F(HistorySuggest, ThePrefixStatementSearchesTheCaseFreeIndex) {
  Result<Statement> plan =
      Statement::prepare(store.conn.handle(), fmt::format("EXPLAIN QUERY PLAN {}", sql::kPrefixCandidates));
  ASSERT_TRUE(plan.ok()) << plan.message();
  // Bound before the first step: SQLite can make an index range of a LIKE parameter only when it
  // knows the fixed start of the pattern.
  const char* patterns[] = {"https://ab%", "http://ab%", "https://www.ab%", "http://www.ab%"};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(plan->bind(i + 1, patterns[i]).ok());
  ASSERT_TRUE(plan->bind(5, int64_t{60}).ok());
  std::string details;
  while (plan->step().value_or(false)) details += plan->text(3).value_or("") + "\n";
  EXPECT_THAT(details, ::testing::HasSubstr("USING INDEX urls_url_nocase"));
  // A plain scan ends its plan line with the table's name, hence the newline in the text; a scan
  // through an index would go on after the name.
  EXPECT_THAT(details, ::testing::Not(::testing::HasSubstr("SCAN urls\n")));
}

TEST_F(HistorySuggest, RowsWithTheTextRightAfterTheSchemeComeFirst) {
  add({
      {"https://news.vn/ab", "", 50, kNow},         // contains it, not after "://"
      {"https://ab.vn/", "", 1, kNow - 30 * kDay},  // after "://"
      {"https://www.abc.vn/", "", 2, kNow},         // after "://www."
      {"https://x.vn/", "Tin ab", 10, kNow},        // in the title
      {"https://old.vn/ab", "", 10, kNow - 9 * kDay},
      {"https://cd.vn/", "", 99, kNow},
  });
  // The two hosts that begin with the text lead in spite of low scores, 2 and 1 / 31; the others
  // follow by score, 50, 10 and 10 / (1 + 9) = 1.
  EXPECT_THAT(suggested("ab"), ElementsAre("https://www.abc.vn/", "https://ab.vn/", "https://news.vn/ab",
                                           "https://x.vn/", "https://old.vn/ab"));
  // Typed with "www.", hosts with and without it still lead.
  EXPECT_THAT(suggested("www.ab"), ElementsAre("https://www.abc.vn/"));
  EXPECT_THAT(suggested("AB.VN"), ElementsAre("https://ab.vn/"));

  std::vector<HistoryRow> many;
  for (int i = 0; i < 10; ++i) many.push_back({fmt::format("https://many{}.vn/", i), "", 1, i});
  add(many);
  EXPECT_EQ(suggested("many").size(), static_cast<size_t>(kSuggestionRows));
}

}  // namespace
}  // namespace orvel::history
