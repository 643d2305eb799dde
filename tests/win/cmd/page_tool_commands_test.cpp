/*
 * Runs the page tools (zoom, inspector, print, find and clearing site data) against a headless
 * window and checks the operations each leaves in the desktop's journal. A test opens tabs,
 * empties the journal, runs one command and then reads the entries of the page's view, the chrome
 * page's view or the whole journal. Because the journal keeps order, the tests also fix sequences
 * such as ending a search before taking the keyboard elsewhere. Tabs made with open() have a view,
 * while those made with add_tab() are only entries in the tab store, which is how the cases
 * without a page are built.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "core/omnibox/internal_pages.h"
#include "win/app/popup_layer.h"

namespace orvel::win::testing {
namespace {

using ipc::IpcSource;

// The journal entry of the script that drops the page's selection. It is compared as a whole, so a
// change to the script's text has to be made here too.
constexpr const char* kUnselect = "evaluate_helper try{window.getSelection().removeAllRanges()}catch(e){}";

// Fixture with shortcuts to one tab's view and to its part of the journal.
class PageToolCommands : public CommandWindow {
 protected:
  std::vector<std::string> page_ops(uint64_t id) const { return ops("view tab-" + std::to_string(id)); }
  // Throws if the tab has no view, so it is meant for tabs opened with open().
  TabView& view(uint64_t id) { return app.win.views.at(id); }
  // What the page was asked to search, without the counting script.
  std::vector<std::string> finds(uint64_t id) const {
    // The prefix includes the space, so the empty find that ends a search, logged as plain "find",
    // is left out: "find" and "find tin" give just "tin".
    std::vector<std::string> out;
    for (const std::string& op : page_ops(id))
      if (op.starts_with("find ")) out.push_back(op.substr(5));
    return out;
  }
};

TEST_F(PageToolCommands, ZoomMovesInTenthsFromTheCurrentZoomAndZeroResets) {
  const uint64_t a = open("https://a.example/");
  struct Case {
    double current, delta, zoom;
  };
  // The sum is rounded to whole tenths and then held between 0.25 and 5. From 0.3, a step of -0.1
  // gives 0.2, which is raised to 0.25; from 4.95, a step of 0.1 goes past 5 and comes back to
  // 5.0. A delta of zero is no step but a reset to 1.0, whatever the zoom was.
  const Case cases[] = {
      {1.0, 0.1, 1.1},   {1.5, -0.1, 1.4}, {2.3, 0, 1.0},   {0.25, 0, 1.0},
      {1.0, 0.25, 1.3},   // 12.5 tenths: the half goes away from zero
      {1.0, -0.25, 0.8},  // 7.5 tenths
      {0.3, -0.1, 0.25}, {4.95, 0.1, 5.0}, {1.0, 100, 5.0}, {1.0, -100, 0.25},
  };
  for (const Case& c : cases) {
    // The starting zoom is set directly on the view, so each case is independent of the one
    // before.
    view(a).zoom = c.current;
    desktop.clear_journal();
    run(ipc::cmd::Zoom{c.delta});
    EXPECT_DOUBLE_EQ(view(a).zoom, c.zoom) << c.current << " " << c.delta;
    // One command must set the zoom exactly once and touch the page in no other way.
    EXPECT_EQ(page_ops(a), std::vector<std::string>{fmt::format("set_zoom {}", c.zoom)}) << c.current << " " << c.delta;
  }
}

TEST_F(PageToolCommands, RepeatedZoomStopsAtItsLimits) {
  const uint64_t a = open("https://a.example/");
  // Far more steps than needed: 40 tenths lead from 1.0 to 5.0, and the remaining ones must change
  // nothing.
  for (int i = 0; i < 60; ++i) run(ipc::cmd::Zoom{0.1});
  EXPECT_DOUBLE_EQ(view(a).zoom, 5.0);
  for (int i = 0; i < 60; ++i) run(ipc::cmd::Zoom{-0.1});
  EXPECT_DOUBLE_EQ(view(a).zoom, 0.25);
  run(ipc::cmd::Zoom{0.1});
  // Leaving the lower limit returns to the grid of tenths: 0.25 + 0.1 is 3.5 tenths, which rounds
  // to 4.
  EXPECT_DOUBLE_EQ(view(a).zoom, 0.4);
}

TEST_F(PageToolCommands, PageToolsNeedTheActiveTabsPage) {
  // A tab with no page (never shown) and a window with no tab at all.
  app.settings.dev_tools = true;
  // The first round has no active tab, the second an active one without a view. Both must leave
  // the journal empty.
  for (const bool with_tab : {false, true}) {
    if (with_tab) app.win.tabs.active = add_tab("https://a.example/");
    desktop.clear_journal();
    run(ipc::cmd::Zoom{0.1});
    // The setting is on for this step; with it off the command would open the settings page, and
    // the journal would not stay empty.
    run(ipc::cmd::DevTools{});
    run(ipc::cmd::Print{});
    run(ipc::cmd::FindText{"a", false, true});
    run(ipc::cmd::FindClose{});
    // Without an active tab the id falls back to 1, which names no tab either.
    run(ipc::cmd::ClearSiteData{app.win.tabs.active.value_or(1)});
    EXPECT_TRUE(desktop.journal().empty()) << with_tab;
  }
}

TEST_F(PageToolCommands, DevToolsShowTheInspectorOnlyWhenTheSettingAllowsIt) {
  const uint64_t a = open("https://a.example/");
  app.settings.dev_tools = true;
  desktop.clear_journal();
  run(ipc::cmd::DevTools{});
  EXPECT_EQ(page_ops(a), std::vector<std::string>{"show_inspector"});

  // Off: the settings page opens at the section that holds the switch.
  app.settings.dev_tools = false;
  desktop.clear_journal();
  run(ipc::cmd::DevTools{});
  EXPECT_NE(*app.win.tabs.active, a);
  EXPECT_EQ(tab(*app.win.tabs.active).url, omnibox::internal_page_url("settings#privacy"));
  // Opening the settings tab may leave other entries for the page that goes to the back, so only
  // the inspector is counted.
  const auto left = page_ops(a);
  EXPECT_EQ(std::count(left.begin(), left.end(), "show_inspector"), 0);
}

TEST_F(PageToolCommands, PrintPrintsTheActivePage) {
  open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  desktop.clear_journal();
  run(ipc::cmd::Print{});
  EXPECT_EQ(ops("view tab-" + std::to_string(b)), std::vector<std::string>{"print"});
  // The journal as a whole has one entry, so the first tab was not printed and nothing else was
  // touched.
  EXPECT_EQ(desktop.journal().size(), 1u);
}

TEST_F(PageToolCommands, FindOpensTheFindBarExceptOnTheNewTabPage) {
  // The cases below open a popup, which needs the layer to exist first.
  add_popup_layer();
  struct Case {
    std::string name;
    std::optional<std::string> url;  // the active tab's address; none: no tab
    bool opens;
  };
  // Internal pages can be searched like web pages; the new-tab page is the exception, and without
  // a tab there is nothing to search.
  const Case cases[] = {
      {"web page", "https://a.example/", true},
      {"internal page", omnibox::internal_page_url("history"), true},
      {"new-tab page", omnibox::internal_page_url("newtab"), false},
      {"no tab", std::nullopt, false},
  };
  for (const Case& c : cases) {
    // Tabs and views are both reset, so the tab opened for this case is the only one, and the last
    // case really has none.
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    if (c.url) open(*c.url);
    // A popup is open in every case, so its closing can be seen when the find bar opens and its
    // staying when it does not.
    open_popup(app, "menu", {0, 0, 10, 10}, json::Value::object(), false, "below");
    services.calls.clear();
    desktop.clear_journal();

    run(ipc::cmd::Find{});

    EXPECT_EQ(services.calls, c.opens ? std::vector<std::string>{"close_popup"} : std::vector<std::string>{}) << c.name;
    EXPECT_EQ(shell_messages("\"findOpen\""), c.opens ? 1u : 0u) << c.name;
    const auto shell = ops("view shell");
    EXPECT_EQ(std::count(shell.begin(), shell.end(), "focus"), c.opens ? 1 : 0) << c.name;
    // The keyboard goes to the chrome page before its find bar opens.
    if (c.opens) {
      EXPECT_EQ(shell.front(), "focus") << c.name;
    }
  }
}

TEST_F(PageToolCommands, FindTextSearchesTheFirstTwoHundredCharactersOnlyForTheChromePage) {
  const uint64_t a = open("https://a.example/");
  // The limit counts characters and not bytes: 250 of these take 750 bytes, and the 200 expected
  // below take 600. A cut after 200 bytes would fall inside the 67th character.
  const std::string long_text = [] {
    std::string s;
    for (int i = 0; i < 250; ++i) s += "ế";  // three bytes each
    return s;
  }();
  std::string first_200;
  for (int i = 0; i < 200; ++i) first_200 += "ế";

  struct Case {
    std::string name;
    IpcSource source;
    std::string text;
    bool back = false;
    std::vector<std::string> searched;
  };
  // Only the chrome page, where the find bar lives, may search. An internal page and the popup
  // page send the same text and get nothing.
  const std::vector<Case> cases{
      {"forwards", IpcSource::shell(), "tin tức", false, {"tin tức"}},
      {"backwards", IpcSource::shell(), "tin tức", true, {"tin tức (backwards)"}},
      {"long text", IpcSource::shell(), long_text, false, {first_200}},
      {"internal page", IpcSource::page(a), "tin tức", false, {}},
      {"popup", IpcSource::popup(), "tin tức", false, {}},
  };
  for (const Case& c : cases) {
    desktop.clear_journal();
    run(ipc::cmd::FindText{.text = c.text, .back = c.back, .fresh = !c.back}, c.source);
    EXPECT_EQ(finds(a), c.searched) << c.name;
    // For a refused source the whole journal is checked, since finds() would miss an empty find or
    // a script.
    if (c.searched.empty()) {
      EXPECT_TRUE(desktop.journal().empty()) << c.name;
    }
  }
}

TEST_F(PageToolCommands, AFreshFindEndsTheEnginesSearchBeforeItSearchesAgain) {
  const uint64_t a = open("https://a.example/");
  struct Case {
    bool fresh, back;
    std::vector<std::string> first_ops;  // an empty find ends the search
  };
  // The fresh flag alone decides whether the empty find comes first; the direction only changes
  // the search that follows it.
  const Case cases[] = {
      {true, false, {"find", "find tin"}},
      {true, true, {"find", "find tin (backwards)"}},
      {false, false, {"find tin"}},
  };
  for (const Case& c : cases) {
    // The same text as the search before, which a plain find steps on from.
    run(ipc::cmd::FindText{.text = "tin", .back = false, .fresh = false});
    // The first search is dropped from the journal, so only the operations of the repeated one are
    // compared.
    desktop.clear_journal();
    run(ipc::cmd::FindText{.text = "tin", .back = c.back, .fresh = c.fresh});
    std::vector<std::string> searched;
    // The prefix has no trailing space here, unlike in finds(), because the empty find is what
    // this test looks for.
    for (const std::string& op : page_ops(a))
      if (op.starts_with("find")) searched.push_back(op);
    EXPECT_EQ(searched, c.first_ops) << c.fresh << c.back;
  }
}

TEST_F(PageToolCommands, FindCloseEndsTheSearchUnselectsTheMatchAndGivesThePageTheKeyboard) {
  const uint64_t a = open("https://a.example/");
  desktop.clear_journal();
  run(ipc::cmd::FindClose{});
  // An empty find ends the engine's search, which removes its marks.
  EXPECT_EQ(page_ops(a), (std::vector<std::string>{"find", kUnselect, "focus"}));

  // The new-tab page's keyboard goes to the address bar instead. The bar
  // closes when another tab comes to the front: the search of the tab it
  // ran in ends too.
  const uint64_t blank = open(omnibox::internal_page_url("newtab"));
  desktop.clear_journal();
  run(ipc::cmd::FindClose{});
  // There is no "focus" among these entries: the new-tab page loses its search and selection but
  // is not given the keyboard.
  EXPECT_EQ(page_ops(blank), (std::vector<std::string>{"find", kUnselect}));
  // The tab behind only has its search ended; its selection and the keyboard are left alone.
  EXPECT_EQ(page_ops(a), std::vector<std::string>{"find"});
  EXPECT_EQ(ops("view shell").front(), "focus");
}

TEST_F(PageToolCommands, ClearSiteDataClearsTheNamedTabsPageAndReloadsIt) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  // This tab has no view, so there is no page whose storage could be cleared.
  const uint64_t sleeping = add_tab("https://c.example/");
  desktop.clear_journal();

  // The tab is chosen by its id and not by being in front: b was opened last, and a is the one
  // cleared.
  run(ipc::cmd::ClearSiteData{a});
  const auto cleared = page_ops(a);
  ASSERT_EQ(cleared.size(), 2u);
  // The script has to run before the reload, so that the page starts again with its storage
  // already emptied.
  EXPECT_TRUE(cleared[0].starts_with("evaluate_helper try{localStorage.clear();sessionStorage.clear();"));
  EXPECT_EQ(cleared[1], "reload");
  EXPECT_TRUE(page_ops(b).empty());

  desktop.clear_journal();
  run(ipc::cmd::ClearSiteData{sleeping});
  // An id that belongs to no tab is ignored in the same way as a tab without a page.
  run(ipc::cmd::ClearSiteData{999});
  EXPECT_TRUE(desktop.journal().empty());
}

}  // namespace
}  // namespace orvel::win::testing
