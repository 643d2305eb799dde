/*
 * Drives the operations on a single ContentView against a headless engine and checks what each
 * leaves behind: entries in the desktop's journal, fields of the view, and events sent through the
 * proxy. Operations that need the page's answer send their event only once a test supplies it with
 * complete_pending, so the tests check for silence first and for the event after. The fixture's
 * view has id 1 and appears in the journal as "view tab-1". The journal grows until it is cleared,
 * and scripts() clears it, so the order in which a test reads it matters.
 */
#include "win/content/view_ops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "win/content/content_fixture.h"
#include "win/content/page_scripts.h"

namespace orvel::win::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class ViewOps : public ContentTest {
 protected:
  // The view member is built with the fixture object, before SetUp runs, so whatever its creation
  // wrote to the journal is dropped here. NavigationAndShowing compares the whole journal and
  // depends on that.
  void SetUp() override { desktop.clear_journal(); }
  // The scripts the view was given since the last call, each after its
  // world ("page: ", "helper: ").
  std::vector<std::string> scripts() {
    std::vector<std::string> out;
    for (const auto& entry : desktop.journal()) {
      if (entry.op == "evaluate") out.push_back("page: " + entry.args);
      if (entry.op == "evaluate_helper") out.push_back("helper: " + entry.args);
    }
    // Empties the entire journal, other operations included: a test that also wants its "find"
    // entries reads them before calling scripts().
    desktop.clear_journal();
    return out;
  }
  ContentView view = make({.url = "http://a.test/", .view_id = 1});
};

TEST_F(ViewOps, ZoomIsClampedKeptAndReported) {
  // Pairs of asked and kept zoom; the range is 0.25 to 5, both ends allowed. The infinities land
  // on the nearest end. NaN compares false with either bound, so clamping alone cannot bring it
  // into range; it becomes 1.
  const std::vector<std::pair<double, double>> cases = {{0.1, 0.25}, {7, 5},        {1.5, 1.5}, {0.25, 0.25},
                                                        {5, 5},      {-kInf, 0.25}, {kInf, 5},  {kNaN, 1}};
  for (auto [asked, kept] : cases) {
    set_page_zoom(view, asked, events.proxy());
    // The field, the engine and the event must agree on the kept value: asking for 7 gives 5 in
    // all three.
    EXPECT_EQ(view.zoom, kept) << asked;
    EXPECT_EQ(page(view).zoom(), kept) << asked;
    EXPECT_THAT(events.take(), ElementsAre(fmt::format("Zoom 1 {}", kept))) << asked;
  }
}

TEST_F(ViewOps, MediaCommandsGoToThePageHelperWithANumber) {
  // The media entry point lives in the page's world. The engine has no
  // picture in picture: asking for it runs nothing.
  auto call = [](std::string args) { return "page: window.__orvelMedia && window.__orvelMedia(" + args + ")"; };
  // A missing, infinite or NaN value is sent as 0, so the script always holds a valid number; 1e21
  // is written 1e+21, which JavaScript also reads. Action names match exactly: "Play" runs
  // nothing, like the unknown "stop".
  const std::vector<std::tuple<std::string, std::optional<double>, std::vector<std::string>>> cases = {
      {"seekBy", -10, {call(R"("seekBy", -10)")}},
      {"seekBy", std::nullopt, {call(R"("seekBy", 0)")}},
      {"seek", 1.5, {call(R"("seek", 1.5)")}},
      {"seek", 0.1, {call(R"("seek", 0.1)")}},
      {"seek", 1e21, {call(R"("seek", 1e+21)")}},
      {"play", kInf, {call(R"("play", 0)")}},
      {"pause", kNaN, {call(R"("pause", 0)")}},
      {"toggle", 0, {call(R"("toggle", 0)")}},
      {"next", std::nullopt, {call(R"("next", 0)")}},
      {"prev", std::nullopt, {call(R"("prev", 0)")}},
      {"pip", 3, {}},
      {"stop", 1, {}},
      {"Play", 1, {}},
      {"", std::nullopt, {}},
  };
  for (const auto& [action, value, expected] : cases) {
    send_media_command(view, action, value);
    EXPECT_EQ(scripts(), expected) << action;
  }
}

TEST_F(ViewOps, MutingUsesTheEnginesSwitch) {
  set_view_muted(view, true);
  EXPECT_TRUE(page(view).muted());
  set_view_muted(view, false);
  EXPECT_FALSE(page(view).muted());
  EXPECT_THAT(scripts(), IsEmpty());
}

TEST_F(ViewOps, AnEmptyFindEndsTheSearchClearsTheSelectionAndReportsNoMatchAtOnce) {
  find_in_page(view, "", false, events.proxy());
  // The engine's search ends with an empty text: its marks go.
  EXPECT_THAT(calls("find"), ElementsAre("view tab-1: "));
  EXPECT_THAT(scripts(), ElementsAre("page: " + std::string(kClearSelectionScript)));
  // The zero comes without complete_pending, since an empty query leaves nothing to count.
  EXPECT_THAT(events.take(), ElementsAre("FindResult 1 0"));
}

TEST_F(ViewOps, FindSelectsTheMatchThenCountsTheLowerCasedQuery) {
  // The engine gets the query as typed, while the counting script gets it lower-cased, to match
  // the lower-cased page text, and with its quotes escaped, as they would otherwise end the string
  // literal. "İ" becomes "i" plus a combining dot, as JavaScript's toLowerCase makes it. The
  // script steps on by the query's length, so matches don't overlap ("aa" in "aaaa" counts 2), and
  // it stops at 1000.
  find_in_page(view, "Ĩ \"Straße\" İ", true, events.proxy());
  EXPECT_THAT(calls("find"), ElementsAre("view tab-1: Ĩ \"Straße\" İ (backwards)"));
  EXPECT_THAT(scripts(), ElementsAre("page: (()=>{const t=((document.body&&document.body.innerText)||'').toLowerCase();"
                                     "const q=\"ĩ \\\"straße\\\" i̇\";let n=0,i=0;while(q&&(i=t.indexOf(q,i))!==-1)"
                                     "{n++;i+=q.length;if(n>=1000)break}return n})()"));
  // Nothing is reported until the script answers; the count in the event is that answer.
  EXPECT_THAT(events.take(), IsEmpty());
  page(view).complete_pending("3");
  EXPECT_THAT(events.take(), ElementsAre("FindResult 1 3"));
}

TEST(FindCount, ReadsTheScriptsAnswerAsACount) {
  // The whole answer must be one plain number, with blanks around it allowed: "3abc", a quoted "5"
  // and "0x10" all give 0. Fractions are cut (2.9 gives 2), negatives give 0, and whatever exceeds
  // 32 bits stops at 4294967295 instead of wrapping, so 4294967296 does not turn into 0.
  const std::vector<std::pair<std::string, uint32_t>> cases = {{"3", 3},
                                                               {"1000", 1000},
                                                               {" 7\n", 7},
                                                               {"2.9", 2},
                                                               {"-2", 0},
                                                               {"abc", 0},
                                                               {"", 0},
                                                               {"null", 0},
                                                               {"\"5\"", 0},
                                                               {"1e12", 4294967295},
                                                               {"4294967296", 4294967295},
                                                               {"3abc", 0},
                                                               {"NaN", 0},
                                                               {"-0.5", 0},
                                                               {"0x10", 0}};
  for (const auto& [answer, count] : cases) EXPECT_EQ(find_count_from(answer), count) << answer;
}

TEST_F(ViewOps, ScriptsOfThePage) {
  clear_site_storage(view);
  EXPECT_THAT(scripts(), ElementsAre("helper: " + std::string(kClearStorageScript)));
  // Pins the script's length, so an edit that adds or drops characters has to change this number
  // as well.
  EXPECT_EQ(kClearStorageScript.size(), 181u);
  evaluate_script(view, "document.title");
  evaluate_page_script(view, "window.x");
  EXPECT_THAT(scripts(), ElementsAre("helper: document.title", "page: window.x"));
}

TEST_F(ViewOps, AResponsivePageAnswersTheProbeAndAHungOneNever) {
  probe_responsive(view, events.proxy());
  EXPECT_THAT(calls("ask_responsive"), ElementsAre("view tab-1: "));
  // The probe itself reports nothing; only the page's answer brings "Responsive", so a hung page
  // is known by the event's absence.
  EXPECT_THAT(events.take(), IsEmpty());
  page(view).complete_pending("");
  EXPECT_THAT(events.take(), ElementsAre("Responsive 1"));
}

TEST_F(ViewOps, ASnapshotBecomesAThumbnail) {
  // An engine with no picture to give leads to no event, yet the request is still journaled, which
  // is why two snapshots are listed at the end.
  page(view).answer_snapshot(std::nullopt);
  take_view_snapshot(view, events.proxy());
  EXPECT_THAT(events.take(), IsEmpty());
  page(view).answer_snapshot(platform::Bytes{0x89, 'P', 'N', 'G'});
  take_view_snapshot(view, events.proxy());
  EXPECT_THAT(events.take(), ElementsAre("Thumbnail 1 4 bytes"));
  EXPECT_THAT(calls("snapshot"), ElementsAre("view tab-1: 480", "view tab-1: 480"));
}

TEST_F(ViewOps, NavigationAndShowing) {
  EXPECT_TRUE(load_view_url(view, "orvel://localhost/newtab"));
  // A refused address leaves the current one in place and never reaches the engine: the journal
  // below holds a single load.
  EXPECT_FALSE(load_view_url(view, "no address"));
  EXPECT_EQ(current_view_url(*view.view), "orvel://localhost/newtab");
  reload_view(view);
  reload_from_origin(view);
  go_back(view);
  go_forward(view);
  place_view(view, {0, 90, 1280, 730});
  EXPECT_TRUE(view.shown);
  EXPECT_FALSE(page(view).hidden());
  hide_view(view);
  EXPECT_FALSE(view.shown);
  EXPECT_TRUE(page(view).hidden());
  std::vector<std::string> ops;
  for (const auto& e : desktop.journal()) ops.push_back(e.op + " " + e.args);
  // Compares every entry in order, so an extra engine call from any of these operations fails the
  // test too.
  EXPECT_THAT(ops, ElementsAre("load orvel://localhost/newtab", "reload ", "reload from_origin", "go -1", "go 1",
                               "place 0,90 1280x730", "hide "));
  EXPECT_THAT(events.take(), IsEmpty());
}

TEST_F(ViewOps, TheBackgroundGoesToThePlatformRedFirst) {
  // The number holds alpha in its top byte and red in its lowest, so the bytes are reversed for
  // the platform: 0xFF332211 becomes 112233ff. Zero alpha is passed on as it is, giving ffffff00.
  set_view_background(view, 0xFF332211);  // red 0x11, green 0x22, blue 0x33, opaque
  set_view_background(view, 0x00FFFFFF);
  EXPECT_THAT(calls("set_background"), ElementsAre("view tab-1: 112233ff", "view tab-1: ffffff00"));
}

TEST_F(ViewOps, BrowsingDataAndPrinting) {
  clear_view_browsing_data(view);
  print_view(view);
  EXPECT_THAT(calls("clear_website_data"), ElementsAre("view tab-1: "));
  EXPECT_THAT(calls("print"), ElementsAre("view tab-1: "));
}

TEST(NowMs, IsTheWallClockInMilliseconds) {
  using namespace std::chrono;
  // Two readings of the same clock bracket the call. All three are cut to whole milliseconds and
  // may be equal, hence the inclusive comparisons.
  const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const uint64_t now = now_ms();
  const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_GE(now, static_cast<uint64_t>(before));
  EXPECT_LE(now, static_cast<uint64_t>(after));
}

TEST(FillScript, ReplacesEachPlaceholderInTurn) {
  EXPECT_EQ(fill_script("f({}, {})", {"a", "b"}), "f(a, b)");
  // Inserted text is not searched again: the "{}" given as the first argument stays, and "b" goes
  // to the template's second placeholder.
  EXPECT_EQ(fill_script("f({}, {})", {"{}", "b"}), "f({}, b)");
}

}  // namespace
}  // namespace orvel::win::testing
