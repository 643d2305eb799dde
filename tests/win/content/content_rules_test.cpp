#include "win/content/content_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/headless/headless_rules.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "win/content/content_fixture.h"

namespace orvel::win::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kRules = R"([{"action":{"type":"block"},"trigger":{"url-filter":"ads"}}])";
constexpr const char* kBroken = R"([{"action":{"type":"explode"},"trigger":{"url-filter":"ads"}}])";

class ContentRules : public ContentTest {
 protected:
  void install(std::optional<std::string> key, std::optional<std::string> rules = std::nullopt) {
    std::optional<std::vector<std::string>> lists;
    if (rules) lists.emplace(1, *rules);
    install_content_rules(desktop, registry, dir.path(), std::move(key), std::move(lists));
  }
  // A view showing `url`, polled once so it carries what it wants.
  ContentView showing(const std::string& url, uint64_t id) {
    ContentView view = make({.url = url, .view_id = id});
    page(view).set_state(url, false, false, false);
    poll();
    return view;
  }
  void install_lists(const std::string& key, std::vector<std::string> lists) {
    install_content_rules(desktop, registry, dir.path(), key, std::move(lists));
  }
  // The id of the list a view carries (the ids of its lists, joined by
  // ","); "" for none.
  static std::string carried(const ContentView& view) { return platform::rule_list_ids(page(view).rule_list().get()); }
  std::string current() const {
    if (!registry->shared.rule_list) return "";
    return platform::rule_list_ids(registry->shared.rule_list->list.get());
  }
  std::vector<std::string> stored() {
    std::vector<std::string> ids;
    desktop.open_rule_store((dir.path() / "webkit").string())->identifiers([&](auto got) { ids = got.value(); });
    desktop.finish_pending();
    return ids;
  }
  std::vector<std::string> markers() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir.path() / "webkit", ec)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  void mark(const std::string& key) {
    fs::create_directories(dir.path() / "webkit");
    std::ofstream(dir.path() / "webkit" / (key + ".ok")).put('\0');
  }
  // A list compiled in an earlier run and still stored.
  void stored_before(const std::string& key) {
    desktop.open_rule_store((dir.path() / "webkit").string())->compile(key, kRules, [](auto, auto) {});
    desktop.finish_pending();
    mark(key);
  }

  orvel::testing::TempDir dir;
  orvel::testing::LogCapture logs;
};

TEST_F(ContentRules, ACompiledListReachesEveryViewAndOnlyItStays) {
  stored_before("0000000000000old");
  ContentView a = showing("https://a.example/", 1);
  ContentView b = showing("https://b.example/", 2);

  install("00000000000000aa", kRules);
  EXPECT_EQ(carried(a), "");  // nothing until the compile ends
  desktop.finish_pending();

  EXPECT_EQ(current(), "00000000000000aa");
  EXPECT_EQ(carried(a), "00000000000000aa");
  EXPECT_EQ(carried(b), "00000000000000aa");
  EXPECT_THAT(stored(), ElementsAre("00000000000000aa"));
  EXPECT_THAT(markers(), ElementsAre("00000000000000aa.ok"));
  ASSERT_FALSE(logs.messages(log::Level::Info).empty());
  EXPECT_TRUE(logs.messages(log::Level::Info).back().starts_with("WebKit đã biên dịch bộ luật chặn ("));

  // The same list again is made current anew: every view takes it again.
  const uint64_t seq = registry->shared.rule_list->seq;
  install("00000000000000aa");
  desktop.finish_pending();
  EXPECT_GT(registry->shared.rule_list->seq, seq);
  EXPECT_EQ(page(a).rule_list(), registry->shared.rule_list->list);
}

// A set given as several lists: the engine gets one list only after the one
// before it compiled, views carry them all once all are in, and a later
// start looks each of them up.
TEST_F(ContentRules, TheListsOfASetCompileInTurnAndComeIntoForceTogether) {
  stored_before("0000000000000old");
  ContentView view = showing("https://a.example/", 1);
  const std::string folder = "rules " + (dir.path() / "webkit").string() + ": ";
  desktop.clear_journal();

  install_lists("00000000000000aa", {kRules, kRules, kRules});
  for (size_t compiled = 1; compiled <= 3; ++compiled) {
    SCOPED_TRACE(compiled);
    EXPECT_EQ(calls("compile").size(), compiled);
    EXPECT_EQ(desktop.pending_completions(), 1u);
    EXPECT_EQ(carried(view), "");
    ASSERT_TRUE(desktop.finish_pending_at(0));
  }
  desktop.finish_pending();
  const std::string all = "00000000000000aa,00000000000000aa-1,00000000000000aa-2";
  EXPECT_THAT(calls("compile"),
              ElementsAre(folder + "00000000000000aa", folder + "00000000000000aa-1", folder + "00000000000000aa-2"));
  EXPECT_EQ(current(), all);
  EXPECT_EQ(carried(view), all);
  EXPECT_THAT(stored(), ElementsAre("00000000000000aa", "00000000000000aa-1", "00000000000000aa-2"));
  EXPECT_THAT(markers(), ElementsAre("00000000000000aa.ok"));
  std::ifstream marker(dir.path() / "webkit" / "00000000000000aa.ok");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(marker), {}), "3");
  EXPECT_EQ(
      std::ranges::count_if(logs.messages(log::Level::Info),
                            [](const std::string& m) { return m.starts_with("WebKit đã biên dịch bộ luật chặn ("); }),
      1);

  // The key alone: every list of it is looked up.
  desktop.clear_journal();
  install("00000000000000aa");
  desktop.finish_pending();
  EXPECT_THAT(calls("lookup"),
              ElementsAre(folder + "00000000000000aa", folder + "00000000000000aa-1", folder + "00000000000000aa-2"));
  EXPECT_EQ(carried(view), all);

  // One list gone from the store: the set is not looked up again, and the
  // one in force stays.
  desktop.open_rule_store((dir.path() / "webkit").string())->remove("00000000000000aa-2", [](auto) {});
  desktop.finish_pending();
  install("00000000000000aa");
  desktop.finish_pending();
  EXPECT_EQ(carried(view), all);
  EXPECT_THAT(markers(), IsEmpty());

  // Another set in force: every list of the old one leaves the store.
  install_lists("00000000000000bb", {kRules});
  desktop.finish_pending();
  EXPECT_EQ(carried(view), "00000000000000bb");
  EXPECT_THAT(stored(), ElementsAre("00000000000000bb"));
}

// A list of the set the engine refuses: the lists before it leave the
// store, those after it are never compiled, and the last good set stands.
TEST_F(ContentRules, AListOfTheSetThatFailsDropsTheWholeSet) {
  stored_before("00000000000good");
  ContentView view = showing("https://a.example/", 1);
  desktop.clear_journal();
  install_lists("000000000000bad1", {kRules, kBroken, kRules});
  desktop.finish_pending();
  EXPECT_EQ(calls("compile").size(), 2u);
  EXPECT_EQ(carried(view), "00000000000good");
  EXPECT_THAT(stored(), ElementsAre("00000000000good"));
  EXPECT_THAT(markers(), ElementsAre("00000000000good.ok"));
}

TEST_F(ContentRules, TheLatestRequestDecidesWhateverOrderCompletionsComeIn) {
  struct Case {
    std::string name;
    std::optional<std::string> second_rules{};  // the second request: a compile, or none (blocking off)
    bool second_key = true;
    std::vector<size_t> order{};  // which pending completion to run, in turn
    std::string current{};
    std::vector<std::string> stored{}, markers{};
  };
  const Case cases[] = {
      {.name = "in order",
       .second_rules = kRules,
       .order = {0, 0},
       .current = "bbbbbbbbbbbbbbbb",
       .stored = {"bbbbbbbbbbbbbbbb"},
       .markers = {"bbbbbbbbbbbbbbbb.ok"}},
      {.name = "older ends last",
       .second_rules = kRules,
       .order = {1, 0},
       .current = "bbbbbbbbbbbbbbbb",
       .stored = {"bbbbbbbbbbbbbbbb"},
       .markers = {"bbbbbbbbbbbbbbbb.ok"}},
      {.name = "blocking off before the compile ended",
       .second_key = false,
       .order = {0},
       .current = "",
       .stored = {"aaaaaaaaaaaaaaaa"},
       .markers = {"aaaaaaaaaaaaaaaa.ok"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    registry = std::make_shared<ContentRegistry>();
    fs::remove_all(dir.path() / "webkit");
    desktop.open_rule_store((dir.path() / "webkit").string())->remove("aaaaaaaaaaaaaaaa", [](auto) {});
    desktop.open_rule_store((dir.path() / "webkit").string())->remove("bbbbbbbbbbbbbbbb", [](auto) {});
    desktop.finish_pending();
    ContentView view = showing("https://a.example/", 1);

    install("aaaaaaaaaaaaaaaa", kRules);
    if (c.second_key)
      install("bbbbbbbbbbbbbbbb", c.second_rules);
    else
      install(std::nullopt);
    for (size_t at : c.order) ASSERT_TRUE(desktop.finish_pending_at(at));
    desktop.finish_pending();

    EXPECT_EQ(current(), c.current);
    EXPECT_EQ(carried(view), c.current);
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(markers(), c.markers);
  }
}

TEST_F(ContentRules, AFailedCompileKeepsTheListInForceOrFallsBackToTheLastGoodOne) {
  stored_before("00000000000good");
  ContentView view = showing("https://a.example/", 1);

  // A fresh start: nothing in force, the list of the remaining marker is.
  install("000000000000bad1", kBroken);
  desktop.finish_pending();
  EXPECT_EQ(current(), "00000000000good");
  EXPECT_EQ(carried(view), "00000000000good");
  ASSERT_FALSE(logs.messages(log::Level::Warn).empty());
  EXPECT_TRUE(logs.messages(log::Level::Warn).front().starts_with("WebKit không biên dịch được bộ luật chặn: "));
  EXPECT_THAT(markers(), ElementsAre("00000000000good.ok"));

  // With a list in force, a failed compile leaves it alone: nothing is
  // looked up and no marker is written.
  const uint64_t seq = registry->shared.rule_list->seq;
  desktop.clear_journal();
  install("000000000000bad2", kBroken);
  desktop.finish_pending();
  EXPECT_EQ(registry->shared.rule_list->seq, seq);
  EXPECT_THAT(calls("lookup"), IsEmpty());
  EXPECT_THAT(markers(), ElementsAre("00000000000good.ok"));
}

TEST_F(ContentRules, AFailedLookUpDropsItsMarkerAndKeepsTheList) {
  ContentView view = showing("https://a.example/", 1);
  install("00000000000000aa", kRules);
  desktop.finish_pending();
  mark("0000000000000gone");  // the store was emptied by hand

  install("0000000000000gone");
  desktop.finish_pending();

  EXPECT_EQ(current(), "00000000000000aa");
  EXPECT_EQ(carried(view), "00000000000000aa");
  EXPECT_THAT(markers(), ElementsAre("00000000000000aa.ok"));
  ASSERT_FALSE(logs.messages(log::Level::Warn).empty());
  EXPECT_TRUE(logs.messages(log::Level::Warn).back().starts_with("không nạp được bộ luật chặn đã biên dịch: "));
}

TEST_F(ContentRules, ViewsCarryTheListOnlyWhereTheShieldsAreUp) {
  registry->shared.shields.exceptions = {"down.example"};
  ContentView up = showing("https://a.example/", 1);
  ContentView down = showing("https://www.down.example/x", 2);
  ContentView blank = make({.view_id = 3});
  install("00000000000000aa", kRules);
  desktop.finish_pending();
  EXPECT_EQ(carried(up), "00000000000000aa");
  EXPECT_EQ(carried(down), "");
  EXPECT_EQ(carried(blank), "00000000000000aa");  // no host yet: blocked

  // Ad blocking switched off: every view drops its list on the next pass.
  registry->shared.shields.adblock = false;
  poll();
  EXPECT_EQ(carried(up), "");
  EXPECT_EQ(carried(blank), "");

  // No key: nothing is in force, the store keeps its list.
  registry->shared.shields.adblock = true;
  poll();
  EXPECT_EQ(carried(up), "00000000000000aa");
  install(std::nullopt);
  EXPECT_EQ(carried(up), "");
  EXPECT_THAT(stored(), ElementsAre("00000000000000aa"));
}

// A start with nothing compiled for its lists yet: the built-in rules,
// compiled at once, are in force before the first page's requests leave,
// and stay stored for later starts when the run's list takes over.
TEST_F(ContentRules, AStartsListHoldsTheFirstPageUntilItIsInForce) {
  const FilterSeed seed{{}, true, true};
  // A view of before the start's request has nothing to wait for.
  ContentView before = make({.url = "https://z.example/", .view_id = 9});
  install_start_rules(desktop, registry, dir.path(), seed, std::chrono::seconds(5));
  ContentView view = make({.url = "https://a.example/", .view_id = 1});
  ASSERT_TRUE(page(before).decide_navigation("https://z.example/"));
  EXPECT_EQ(page(before).held_navigations(), 0u);
  ASSERT_TRUE(page(view).decide_navigation("https://a.example/"));
  EXPECT_EQ(page(view).held_navigations(), 1u);

  // The run's list is asked for before the start's has compiled.
  install("00000000000000aa", kRules);
  desktop.finish_pending();
  EXPECT_EQ(page(view).held_navigations(), 0u);
  EXPECT_EQ(current(), "00000000000000aa");
  EXPECT_EQ(carried(view), "00000000000000aa");
  const std::vector<std::string> kept = stored();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_TRUE(std::ranges::any_of(kept, [](const std::string& id) { return id.starts_with("builtin-"); }));

  // The next start looks the built-in list up, and holds no longer than it
  // may when it does not come.
  install_start_rules(desktop, registry, dir.path(), seed, std::chrono::milliseconds(0));
  ContentView next = make({.url = "https://b.example/", .view_id = 2});
  ASSERT_TRUE(page(next).decide_navigation("https://b.example/"));
  EXPECT_EQ(page(next).held_navigations(), 1u);
  poll();
  EXPECT_EQ(page(next).held_navigations(), 0u);
}

// With ad blocking off a start holds nothing.
TEST_F(ContentRules, AStartWithoutAdBlockingHoldsNothing) {
  install_start_rules(desktop, registry, dir.path(), FilterSeed{{}, false, true}, std::chrono::seconds(5));
  ContentView view = make({.url = "https://a.example/", .view_id = 1});
  ASSERT_TRUE(page(view).decide_navigation("https://a.example/"));
  EXPECT_EQ(page(view).held_navigations(), 0u);
}

TEST_F(ContentRules, ADecidedNavigationTakesTheTargetsListBeforeItsRequestLeaves) {
  registry->shared.shields.exceptions = {"localhost"};
  ContentView view = showing("http://localhost:8080/", 1);
  install("00000000000000aa", kRules);
  desktop.finish_pending();
  ASSERT_EQ(carried(view), "");

  // From the excepted site to a blocked one, and back; no poll between.
  ASSERT_TRUE(page(view).decide_navigation("http://127.0.0.1:8080/page.html"));
  EXPECT_EQ(carried(view), "00000000000000aa");
  ASSERT_TRUE(page(view).decide_navigation("http://localhost:8080/page.html"));
  EXPECT_EQ(carried(view), "");
}

// Between the decision and the new page's commit the view still shows the
// excepted site: the poll must not hand its empty list back, or the new
// page's first requests go out unblocked.
TEST_F(ContentRules, ADecidedNavigationKeepsItsListUntilThePageArrives) {
  registry->shared.shields.exceptions = {"localhost"};
  ContentView view = showing("http://localhost:8080/", 1);
  install("00000000000000aa", kRules);
  desktop.finish_pending();

  ASSERT_TRUE(page(view).decide_navigation("http://127.0.0.1:8080/page.html"));
  poll();  // the load has not started yet
  EXPECT_EQ(carried(view), "00000000000000aa");
  page(view).set_state("http://localhost:8080/", true, false, false);
  desktop.advance(std::chrono::seconds(5));
  poll();  // a slow response: the old page is still shown
  EXPECT_EQ(carried(view), "00000000000000aa");
  page(view).set_state("http://127.0.0.1:8080/page.html", true, true, false);
  poll();
  EXPECT_EQ(carried(view), "00000000000000aa");

  // Arrived, the page shown decides again: back to the excepted site.
  page(view).set_state("http://localhost:8080/", false, true, false);
  poll();
  EXPECT_EQ(carried(view), "");

  // A decision no load follows (a frame within the page, a dropped
  // navigation) gives way to the page shown after a second.
  ASSERT_TRUE(page(view).decide_navigation("http://127.0.0.1:8080/frame.html"));
  desktop.advance(std::chrono::milliseconds(500));
  poll();
  EXPECT_EQ(carried(view), "00000000000000aa");
  desktop.advance(std::chrono::milliseconds(600));
  poll();
  EXPECT_EQ(carried(view), "");
}

}  // namespace
}  // namespace orvel::win::testing
