/*
 * Runs the tab commands against a fake desktop and checks which tabs exist, which one is active
 * and what reached the views. Tabs are opened through the fixture, a command is run, and the
 * result is read from the tab list, the journal, the service calls or the log. Much of it turns on
 * a tab's key, made of its profile and whether it is private: commands that close several tabs
 * stay within one key. Commands that name an unknown tab, tried with id 999, must leave the tabs
 * as they are.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "command_fixture.h"
#include "core/omnibox/internal_pages.h"

namespace orvel::win::testing {
namespace {

using ipc::IpcSource;
using ipc::cmd::ActivateTab;
using ipc::cmd::NewTab;

// An empty optional stands for a field the sender left out, which is not the same as false: a
// missing incognito lets the command decide, while false asks for a normal tab.
NewTab new_tab(std::optional<std::string> url, std::optional<std::string> profile, std::optional<bool> incognito,
               std::optional<bool> background = std::nullopt) {
  NewTab cmd;
  cmd.url = std::move(url);
  cmd.profile = std::move(profile);
  cmd.incognito = incognito;
  cmd.background = background;
  return cmd;
}

ActivateTab activate(uint64_t id, std::optional<bool> replace_blank = std::nullopt) {
  ActivateTab cmd;
  cmd.id = id;
  cmd.replaceBlank = replace_blank;
  return cmd;
}

// Lets tests compare which tabs remain without depending on their order in the window.
std::vector<uint64_t> sorted(std::vector<uint64_t> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

class TabCommands : public CommandWindow {
 protected:
  // Holds the profile's id, not its name, since that is what the commands and tabs refer to.
  std::string work;  // a second profile

  void SetUp() override { work = profiles::create_profile(app.profiles, "Việc", std::nullopt).id; }

  // There must be an active tab, as the optional is dereferenced without a check.
  const tabs::Tab& active() const { return tab(*app.win.tabs.active); }
};

TEST_F(TabCommands, NewTabStaysAmongThePrivateTabsWhileThoseAreShown) {
  struct Case {
    const char* name;
    NewTab cmd;
    bool active_private;
    bool profile_spaces;
    bool opens_private;
  };
  // A new tab turns private by itself only when no field is given, a private tab is in front and
  // profile spaces are on. The first row meets all three conditions. The next two drop one each,
  // and naming a profile or asking for a normal tab overrides the rule.
  const Case cases[] = {
      {"no fields, private shown", new_tab({}, {}, {}), true, true, true},
      {"no fields, spaces off", new_tab({}, {}, {}), true, false, false},
      {"no fields, normal shown", new_tab({}, {}, {}), false, true, false},
      {"normal asked for", new_tab({}, {}, false), true, true, false},
      {"a profile named", new_tab({}, "default", {}), true, true, false},
      {"private asked for", new_tab({}, {}, true), false, false, true},
  };
  for (const Case& c : cases) {
    app.settings.profile_spaces = c.profile_spaces;
    // A tab is opened for each row, because the one left in front by the row before may be of the
    // other kind.
    open("https://shown.example/", std::nullopt, c.active_private);
    run(c.cmd);
    EXPECT_EQ(active().incognito, c.opens_private) << c.name;
    EXPECT_EQ(active().url, omnibox::internal_page_url("newtab")) << c.name;
  }
}

TEST_F(TabCommands, NewTabAddressAndActivation) {
  const uint64_t shown = open("https://shown.example/");
  // The address is normalized on the way, which adds the closing slash.
  run(new_tab("http://example.com", {}, {}));
  EXPECT_EQ(active().url, "http://example.com/");
  run(new_tab("   ", {}, {}));  // nothing to resolve: the new-tab page
  EXPECT_EQ(active().url, omnibox::internal_page_url("newtab"));
  // A plain word is no address and becomes a search, in the profile that was named.
  run(new_tab("hello", work, {}));
  EXPECT_EQ(active().url, "https://www.google.com/search?q=hello");
  EXPECT_EQ(active().profile, work);

  activate_tab(app, shown);
  const size_t before = app.win.tabs.tabs.size();
  // The last field asks for a background tab: one more tab exists afterwards, but the one shown
  // before stays active.
  run(new_tab("http://example.org", {}, {}, true));
  EXPECT_EQ(app.win.tabs.tabs.size(), before + 1);
  EXPECT_EQ(*app.win.tabs.active, shown);
  EXPECT_TRUE(std::any_of(app.win.tabs.tabs.begin(), app.win.tabs.tabs.end(),
                          [](const tabs::Tab& t) { return t.url == "http://example.org/"; }));
}

TEST_F(TabCommands, ClosingOthersKeepsPinnedTabsAndOtherProfileKeys) {
  const uint64_t pinned = open("https://pinned.example/");
  tabs::set_tab_pinned(app.win.tabs, pinned, true);
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  const uint64_t c = open("https://c.example/");
  const uint64_t other = open("https://other.example/", work);
  const uint64_t secret = open("https://secret.example/", std::nullopt, true);
  (void)a, (void)c;

  // a and c share the profile and normal mode of b, so they close. The pinned tab is spared
  // although it has the same key; the tab of the other profile and the private one have different
  // keys.
  run(ipc::cmd::CloseOtherTabs{b});
  EXPECT_EQ(sorted(tab_ids()), sorted({pinned, b, other, secret}));
  EXPECT_EQ(*app.win.tabs.active, b);
}

TEST_F(TabCommands, ClosingToTheRightKeepsTheActiveTabAndWhatIsBefore) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  const uint64_t c = open("https://c.example/");
  const uint64_t d = open("https://d.example/");
  const uint64_t other = open("https://other.example/", work);
  (void)c, (void)d;
  // The active tab is to the left of b, the tab the command names, so closing c and d must leave
  // it in front.
  activate_tab(app, a);
  desktop.clear_journal();

  run(ipc::cmd::CloseTabsToRight{b});
  // The tab of the other profile is also to the right of b, but it has another key and stays.
  EXPECT_EQ(sorted(tab_ids()), sorted({a, b, other}));
  EXPECT_EQ(*app.win.tabs.active, a);
  // Nothing was shown on the way: the active page never left.
  EXPECT_EQ(ops("view tab-" + std::to_string(b)), std::vector<std::string>{});

  run(ipc::cmd::CloseTabsToRight{999});
  EXPECT_EQ(sorted(tab_ids()), sorted({a, b, other}));
}

TEST_F(TabCommands, ChoosingAnOpenTabFromAFreshTabClosesTheBlankTab) {
  // Each flag takes away one condition for closing the tab that was left; those a row does not
  // name stay false.
  struct Case {
    const char* name;
    std::optional<bool> replace_blank;
    bool pinned = false;
    bool can_back = false;
    bool web_page = false;
    bool empty_address = false;
    bool unknown_target = false;
    bool closed;
  };
  // The blank tab is closed only when replaceBlank is true, the tab is unpinned, has no history to
  // go back to, shows no web page, and the target exists. Each refused row breaks one of these.
  const Case cases[] = {
      {.name = "blank new tab", .replace_blank = true, .closed = true},
      {.name = "empty address", .replace_blank = true, .empty_address = true, .closed = true},
      {.name = "without replaceBlank", .replace_blank = std::nullopt, .closed = false},
      {.name = "replaceBlank false", .replace_blank = false, .closed = false},
      {.name = "pinned", .replace_blank = true, .pinned = true, .closed = false},
      {.name = "with back history", .replace_blank = true, .can_back = true, .closed = false},
      {.name = "a web page", .replace_blank = true, .web_page = true, .closed = false},
      {.name = "no such target", .replace_blank = true, .unknown_target = true, .closed = false},
  };
  for (const Case& c : cases) {
    const uint64_t target = open("https://target.example/");
    // Either way the tab that was left is opened after the target, so it is the active one when
    // the command runs.
    const uint64_t left = c.web_page ? open("https://left.example/")
                                     : open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true);
    if (c.pinned) tabs::set_tab_pinned(app.win.tabs, left, true);
    tabs::tab_by_id(app.win.tabs, left)->can_back = c.can_back;
    // Only the address in the tab record is emptied. A tab without any address counts as blank
    // just like the new-tab page.
    if (c.empty_address) tabs::tab_by_id(app.win.tabs, left)->url.clear();

    run(activate(c.unknown_target ? 999 : target, c.replace_blank));
    EXPECT_EQ(tabs::tab_by_id(app.win.tabs, left) == nullptr, c.closed) << c.name;
    // An unknown target must not take the user away from the tab they are on.
    EXPECT_EQ(*app.win.tabs.active, c.unknown_target ? left : target) << c.name;
    // The line holds both ids, so lines logged for earlier rows, with other tabs, are not counted.
    const std::string line = fmt::format("chuyển sang tab {} từ thanh địa chỉ: đóng tab mới trống {}", target, left);
    const auto lines = infos();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), c.closed ? 1 : 0) << c.name;
  }
}

TEST_F(TabCommands, ActivatingFromThePopupGivesThePageTheKeyboard) {
  for (const IpcSource source : {IpcSource::shell(), IpcSource::page(1), IpcSource::popup()}) {
    const uint64_t target = open("https://target.example/");
    // A second tab is put in front, so that the target has to be brought back by the command. The
    // journal is cleared next, which removes entries made while opening the tabs.
    open("https://other.example/");
    desktop.clear_journal();
    run(activate(target), source);
    const auto view_ops = ops("view tab-" + std::to_string(target));
    // When the popup is the source the target's view gets exactly one focus; for the shell or a
    // page it gets none.
    EXPECT_EQ(std::count(view_ops.begin(), view_ops.end(), "focus"), source == IpcSource::popup() ? 1 : 0)
        << to_string(source);
  }
}

TEST_F(TabCommands, OverviewOpensOrClosesThroughThePopupLayer) {
  ipc::cmd::Overview close;
  close.open = false;
  close.activate = 5;
  run(close);
  // Closing may name a tab to activate. With the id taken away the same call reports "none".
  close.activate.reset();
  run(close);
  ipc::cmd::Overview open;
  open.open = true;
  open.activate = std::nullopt;
  run(open);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"close_overview 5", "close_overview none", "open_overview"}));
}

TEST_F(TabCommands, MutingReachesTheViewAndTheTab) {
  const uint64_t live = open("https://live.example/");
  const uint64_t asleep = add_tab("https://asleep.example/");
  struct Case {
    const char* name;
    uint64_t id;
    bool muted;
    bool dirty;
  };
  // Muting and unmuting both mark the window. The sleeping tab is muted in its record alone, so
  // here the view is checked only for the live one.
  const Case cases[] = {
      {"live tab", live, true, true},
      {"live tab again", live, false, true},
      {"sleeping tab", asleep, true, true},
      {"unknown tab", 999, true, false},
  };
  for (const Case& c : cases) {
    clear_flags();
    run(ipc::cmd::MuteTab{c.id, c.muted});
    EXPECT_EQ(app.win.state_dirty, c.dirty) << c.name;
    // No tab has the id 999, so there is nothing to look up after that row.
    if (!c.dirty) continue;
    EXPECT_EQ(tab(c.id).muted, c.muted) << c.name;
    if (c.id == live) {
      EXPECT_EQ(view_of(live)->muted(), c.muted) << c.name;
    }
  }
}

TEST_F(TabCommands, PinningMarksStateAndSession) {
  const uint64_t a = open("https://a.example/");
  clear_flags();
  run(ipc::cmd::PinTab{a, true});
  EXPECT_TRUE(tab(a).pinned);
  EXPECT_TRUE(app.win.state_dirty);
  EXPECT_TRUE(app.session_dirty);
}

TEST_F(TabCommands, DuplicateOpensACopyNextToItsTab) {
  const uint64_t a = open("https://a.example/", work);
  const uint64_t secret = open("https://secret.example/", std::nullopt, true);
  const uint64_t b = open("https://b.example/", work);
  (void)b;
  // The second round copies a private tab, and the copy must be private too. In both rounds the
  // copy becomes active, names its original as opener and sits at the index just after it.
  for (const uint64_t original : {a, secret}) {
    run(ipc::cmd::DuplicateTab{original});
    const tabs::Tab& copy = active();
    EXPECT_NE(copy.id, original);
    EXPECT_EQ(copy.url, tab(original).url);
    EXPECT_EQ(copy.profile, tab(original).profile);
    EXPECT_EQ(copy.incognito, tab(original).incognito);
    EXPECT_EQ(copy.opener, original);
    EXPECT_EQ(*tabs::tab_index(app.win.tabs, copy.id), *tabs::tab_index(app.win.tabs, original) + 1);
  }
  const size_t count = app.win.tabs.tabs.size();
  run(ipc::cmd::DuplicateTab{999});
  EXPECT_EQ(app.win.tabs.tabs.size(), count);
}

TEST_F(TabCommands, ReloadWakesASleepingTab) {
  const uint64_t live = open("https://live.example/");
  const uint64_t asleep = add_tab("https://asleep.example/");
  desktop.clear_journal();
  run(ipc::cmd::ReloadTab{live});
  EXPECT_EQ(ops("view tab-" + std::to_string(live)), std::vector<std::string>{"reload"});
  EXPECT_EQ(*app.win.tabs.active, live);

  // A sleeping tab cannot be reloaded in place: it becomes the active tab and gets a view that
  // loads its address.
  run(ipc::cmd::ReloadTab{asleep});
  EXPECT_EQ(*app.win.tabs.active, asleep);
  ASSERT_NE(view_of(asleep), nullptr);
  EXPECT_EQ(view_of(asleep)->url(), "https://asleep.example/");
}

TEST_F(TabCommands, CloseAndSleepActOnTheNamedTab) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  run(ipc::cmd::SleepTab{a});
  EXPECT_TRUE(tab(a).sleeping);
  // Sleeping drops the view but keeps the tab in the list, so the close that follows works on a
  // tab without a view.
  EXPECT_FALSE(app.win.views.contains(a));
  run(ipc::cmd::CloseTab{a});
  EXPECT_EQ(tab_ids(), std::vector<uint64_t>{b});
}

}  // namespace
}  // namespace orvel::win::testing
