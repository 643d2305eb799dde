// Which tabs of a crashed run a restore brings back: one rule for the
// offer's count, the recovery page and the restore itself.
#include "core/tabs/crash_restore.h"

#include <gtest/gtest.h>

#include "core/tabs/restore.h"
#include "fixture.h"

namespace orvel::tabs {
namespace {

constexpr std::string_view kNewTab = "orvel://localhost/newtab";

struct T {
  std::string title;
  std::string url;
  std::string profile = "p1";
  bool pinned = false;
  std::uint32_t space = 0;
  std::optional<std::uint64_t> group = std::nullopt;
};

std::vector<SavedTab> saved_tabs(const std::vector<T>& specs) {
  std::vector<SavedTab> out;
  for (const T& t : specs) out.push_back({t.profile, t.url, t.title, t.pinned, t.group, t.space});
  return out;
}

std::vector<std::string> titles_at(const std::vector<SavedTab>& tabs, const std::vector<std::size_t>& indexes) {
  std::vector<std::string> out;
  for (const std::size_t i : indexes) out.push_back(tabs[i].title);
  return out;
}

RestoreRules rules(std::set<std::string, std::less<>> pinned = {}) {
  return {{"default", "p1"}, std::move(pinned)};
}

TEST(RestorableTabs, WebPagesAndTheNewTabPagesThatHoldASplitOrASpace) {
  struct Case {
    const char* what;
    std::vector<T> tabs;
    std::optional<SavedSplit> split;
    std::set<std::string, std::less<>> pinned_in_window;
    bool merging;
    std::vector<std::string> back;
  };
  const std::string p = "https://p.vn/";
  const Case cases[] = {
      {"a pinned tab the window already has pinned is not doubled",
       {{"P", p, "p1", true}, {"A", "https://a.vn/"}},
       {},
       {p},
       true,
       {"A"}},
      {"a pinned tab the window lacks comes back",
       {{"P", p, "p1", true}, {"Q", "https://q.vn/", "p1", true}},
       {},
       {p},
       true,
       {"Q"}},
      {"a window of its own has nothing to double", {{"P", p, "p1", true}}, {}, {p}, false, {"P"}},
      {"grouped tabs come back like the others",
       {{"G1", "https://g1.vn/", "p1", false, 0, 1}, {"G2", "http://g2.vn/", "p1", false, 0, 2}},
       {},
       {},
       true,
       {"G1", "G2"}},
      {"a new-tab page that is half of the split comes back with its pair",
       {{"S", "https://s.vn/"}, {"plain", std::string(kNewTab)}, {"half", std::string(kNewTab)}},
       SavedSplit{0, 2, 0.4},
       {},
       true,
       {"S", "half"}},
      {"two new-tab pages side by side are a pair too",
       {{"L", "orvel://localhost/"}, {"R", std::string(kNewTab)}},
       SavedSplit{1, 0, 0.5},
       {},
       false,
       {"L", "R"}},
      {"a pair with another of the browser's pages keeps only the web half",
       {{"S", "https://s.vn/"}, {"settings", "orvel://localhost/settings"}},
       SavedSplit{0, 1, 0.5},
       {},
       true,
       {"S"}},
      {"a pair across profiles is no pair",
       {{"S", "https://s.vn/", "default"}, {"half", std::string(kNewTab)}},
       SavedSplit{0, 1, 0.5},
       {},
       true,
       {"S"}},
      {"a split that names no tab keeps nothing more",
       {{"S", "https://s.vn/"}, {"half", std::string(kNewTab)}},
       SavedSplit{0, 7, 0.5},
       {},
       true,
       {"S"}},
      {"the only tab of a space comes back, a new-tab page too",
       {{"A", "https://a.vn/"}, {"space 5", std::string(kNewTab), "p1", false, 5}},
       {},
       {},
       true,
       {"A", "space 5"}},
      {"a space that a web page keeps needs no new-tab page",
       {{"in 5", "https://a.vn/", "p1", false, 5}, {"extra", std::string(kNewTab), "p1", false, 5}},
       {},
       {},
       true,
       {"in 5"}},
      {"a space of new-tab pages alone keeps the first",
       {{"first", std::string(kNewTab), "p1", false, 3}, {"second", std::string(kNewTab), "p1", false, 3}},
       {},
       {},
       false,
       {"first"}},
      {"spaces belong to a profile",
       {{"default's 5", "https://a.vn/", "default", false, 5}, {"p1's 5", std::string(kNewTab), "p1", false, 5}},
       {},
       {},
       true,
       {"default's 5", "p1's 5"}},
      {"plain new-tab pages, other pages of the browser's, files and other schemes stay behind",
       {{"newtab", std::string(kNewTab)},
        {"bare origin", "orvel://localhost"},
        {"history", "orvel://localhost/history", "p1", false, 4},
        {"file", "file:///tmp/a.html"},
        {"about", "about:blank"},
        {"upper", "HTTPS://a.vn/"}},
       {},
       {},
       true,
       {}},
      {"a deleted profile's tabs stay behind, and keep no space",
       {{"gone", "https://a.vn/", "p9"}, {"gone space", std::string(kNewTab), "p9", false, 2}},
       {},
       {},
       true,
       {}},
  };
  for (const Case& c : cases) {
    const std::vector<SavedTab> tabs = saved_tabs(c.tabs);
    EXPECT_EQ(titles_at(tabs, restorable_tab_indexes(tabs, c.split, rules(c.pinned_in_window), c.merging)), c.back)
        << c.what;
  }
}

// The session of a run with three windows and thirteen tabs: a pinned tab,
// two groups, a split with a new-tab page, and a second space whose only
// tab is a new-tab page.
SavedSession three_windows() {
  SavedSession session;
  session.tabs = saved_tabs({{"pinned", "https://p.vn/", "p1", true},
                             {"g1 a", "https://g1a.vn/", "p1", false, 0, 1},
                             {"g1 b", "https://g1b.vn/", "p1", false, 0, 1},
                             {"left", "https://left.vn/"},
                             {"right", std::string(kNewTab)},
                             {"space", std::string(kNewTab), "p1", false, 2},
                             {"plain", "https://plain.vn/"}});
  session.groups = {{1, "p1", "Một", "#5291DE", false}};
  session.split = SavedSplit{3, 4, 0.3};
  session.active = 4;
  SavedWindow second;
  second.tabs = saved_tabs({{"g2 a", "https://g2a.vn/", "p1", false, 0, 2},
                            {"g2 b", "https://g2b.vn/", "p1", false, 0, 2},
                            {"two", "http://two.vn/"}});
  second.groups = {{2, "p1", "Hai", "#4DA6A1", true}};
  SavedWindow third;
  third.tabs =
      saved_tabs({{"three a", "https://3a.vn/"}, {"three b", "https://3b.vn/"}, {"three c", "https://3c.vn/"}});
  session.windows = {second, third};
  return session;
}

TEST(RestorableTabs, ACrashedRunOfThreeWindowsComesBackWhole) {
  const SavedSession session = three_windows();
  EXPECT_EQ(count_restorable_tabs(session, rules()), 13u) << "into a window without pinned tabs";
  EXPECT_EQ(count_restorable_tabs(session, rules({"https://p.vn/"})), 12u) << "the pinned tab came back at the start";
  EXPECT_EQ(titles_at(session.tabs, restorable_tab_indexes(session.tabs, session.split, rules(), true)),
            (std::vector<std::string>{"pinned", "g1 a", "g1 b", "left", "right", "space", "plain"}));

  // The rules a window holding the pinned tab gives.
  TabStore window = testing::store_of({{.name = "p", .pinned = true}, {.name = "other"}});
  EXPECT_EQ(restore_rules({"p1"}, window).pinned_urls, (std::set<std::string, std::less<>>{"https://p.vn/"}));
}

TEST(RestorableTabs, AWindowKeepsItsActiveTabAndSplitOnTheTabsThatComeBack) {
  SavedWindow window;
  window.tabs = saved_tabs({{"settings", "orvel://localhost/settings"},
                            {"plain", std::string(kNewTab)},
                            {"left", "https://left.vn/"},
                            {"right", std::string(kNewTab)}});
  window.split = SavedSplit{2, 3, 0.7};
  window.active = 3;
  window.width = 800;
  const SavedWindow back = restorable_window(window, rules());
  EXPECT_EQ(titles_at(back.tabs, {0, 1}), (std::vector<std::string>{"left", "right"}));
  ASSERT_EQ(back.tabs.size(), 2u);
  EXPECT_EQ(back.split, (SavedSplit{0, 1, 0.7}));
  EXPECT_EQ(back.active, 1u);
  EXPECT_EQ(back.width, 800u);

  window.active = 1;  // the plain new-tab page stays behind
  EXPECT_EQ(restorable_window(window, rules()).active, std::nullopt);
}

// What a start that brings back only pinned tabs leaves for the offer: the
// unpinned web tabs of the root and every web tab of the other windows.
TEST(RestorableTabs, APinnedOnlyStartLeavesTheRestForTheOffer) {
  struct Case {
    const char* what;
    std::vector<T> root;
    std::vector<T> other;
    std::size_t count;
  };
  const Case cases[] = {
      {"pinned web tab, internal new-tab page, two web tabs in a second window",
       {{"", "https://p.vn/", "p1", true}, {"", std::string(kNewTab)}},
       {{"", "https://a.vn/"}, {"", "http://b.vn/"}},
       2},
      {"a pinned tab of another window counts", {}, {{"", "https://p.vn/", "p1", true}}, 1},
      {"every http address is a web tab",
       {{"", "https://localhost/"}, {"", "http://localhost:8080/"}, {"", "httpx:odd"}},
       {},
       3},
      {"other schemes do not count",
       {{"", "file:///a"}, {"", "orvel://localhost"}, {"", "about:blank"}, {"", "HTTPS://a.vn"}},
       {},
       0},
  };
  const std::vector<std::string> profiles{"p1"};
  for (const Case& c : cases) {
    SavedSession session;
    session.tabs = saved_tabs(c.root);
    session.windows.push_back({});
    session.windows[0].tabs = saved_tabs(c.other);
    const TabStore started = build_tab_store(session, profiles, true, 0, testing::kNow);
    EXPECT_EQ(count_restorable_tabs(session, restore_rules(profiles, started)), c.count) << c.what;
  }
}

}  // namespace
}  // namespace orvel::tabs
