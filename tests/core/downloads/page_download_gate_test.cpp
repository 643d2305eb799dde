#include "core/downloads/page_download_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel::downloads {
namespace {

using enum PageDownloadVerdict;

// One download a view's page starts, and what the gate must answer.
struct Step {
  uint64_t view;
  const char* site;
  bool gesture;
  PageDownloadVerdict verdict;
  bool ask = false;
};

TEST(PageDownloadGate, FirstGoesFurtherWaitUnlessTheUserClicked) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"one download of a page goes", {{1, "a.vn", false, Go}}},
      {"a loop: one goes, the question opens once, a few wait, the rest are dropped",
       {{1, "a.vn", false, Go},
        {1, "a.vn", false, Hold, true},
        {1, "a.vn", false, Hold},
        {1, "a.vn", false, Hold},
        {1, "a.vn", false, Refuse},
        {1, "a.vn", false, Refuse}}},
      {"a click never waits, not even while the question is open",
       {{1, "a.vn", false, Go}, {1, "a.vn", false, Hold, true}, {1, "a.vn", true, Go}, {1, "a.vn", true, Go}}},
      {"a clicked download is the page's one: the next without a click waits",
       {{1, "a.vn", true, Go}, {1, "a.vn", false, Hold, true}}},
      {"a page of the same site loaded again earns no second one",
       {{1, "a.vn", false, Go}, {1, "a.vn", false, Hold, true}}},
      {"a page of another site in the view has its own",
       {{1, "a.vn", false, Go}, {1, "b.vn", false, Go}, {1, "a.vn", false, Go}}},
      {"each view's page has its own; the site's question is one for all",
       {{1, "a.vn", false, Go}, {2, "a.vn", false, Go}, {1, "a.vn", false, Hold, true}, {2, "a.vn", false, Hold}}},
      {"pages without a host share one site", {{1, "", false, Go}, {1, "", false, Hold, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageDownloadGate gate;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      const PageDownloadDecision got = gate.decide(s.view, s.site, s.gesture);
      EXPECT_EQ(got.verdict, s.verdict) << "step " << i;
      EXPECT_EQ(got.ask, s.ask) << "step " << i;
    }
  }
}

TEST(PageDownloadGate, TheAnswerHoldsForTheSiteAndNamesTheViewsThatWaited) {
  for (const bool allow : {true, false}) {
    SCOPED_TRACE(allow ? "allowed" : "blocked");
    PageDownloadGate gate;
    gate.decide(1, "a.vn", false);
    gate.decide(2, "a.vn", false);
    gate.decide(3, "b.vn", false);
    gate.decide(2, "a.vn", false);
    gate.decide(1, "a.vn", false);
    gate.decide(2, "a.vn", false);
    EXPECT_TRUE(gate.asking("a.vn"));
    EXPECT_EQ(gate.answer("a.vn", allow), (std::vector<uint64_t>{2, 1}));
    EXPECT_FALSE(gate.asking("a.vn"));
    const PageDownloadVerdict later = allow ? Go : Refuse;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(gate.decide(1, "a.vn", false).verdict, later);
    // A view that never downloaded follows the site's answer too.
    EXPECT_EQ(gate.decide(4, "a.vn", false).verdict, later);
    // The user's click still goes on a blocked site.
    EXPECT_EQ(gate.decide(1, "a.vn", true).verdict, Go);
    // Another site is untouched: its page's first goes, the next is asked.
    EXPECT_EQ(gate.decide(3, "b.vn", false).verdict, Hold);
    EXPECT_TRUE(gate.asking("b.vn"));
    // Answered again, nothing waits any more.
    EXPECT_TRUE(gate.answer("a.vn", !allow).empty());
  }
}

TEST(PageDownloadGate, AGoneViewNoLongerWaitsNorCounts) {
  PageDownloadGate gate;
  gate.decide(1, "a.vn", false);
  gate.decide(1, "a.vn", false);
  gate.decide(2, "a.vn", false);
  gate.decide(2, "a.vn", false);
  gate.forget_view(1);
  EXPECT_EQ(gate.answer("a.vn", true), std::vector<uint64_t>{2});
  // With the last view that waited gone, the question is closed unanswered:
  // the site's next page to download by itself asks it again.
  PageDownloadGate closed;
  closed.decide(1, "b.vn", false);
  closed.decide(1, "b.vn", false);
  closed.forget_view(1);
  EXPECT_FALSE(closed.asking("b.vn"));
  closed.decide(2, "b.vn", false);
  const PageDownloadDecision again = closed.decide(2, "b.vn", false);
  EXPECT_EQ(again.verdict, Hold);
  EXPECT_TRUE(again.ask);
  // A view id used again starts as a new page would.
  PageDownloadGate fresh;
  fresh.decide(7, "a.vn", false);
  fresh.forget_view(7);
  EXPECT_EQ(fresh.decide(7, "a.vn", false).verdict, Go);
}

}  // namespace
}  // namespace orvel::downloads
