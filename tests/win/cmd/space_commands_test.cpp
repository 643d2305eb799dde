/*
 * Exercises the space commands on a window's tabs, the settings and the saved session. Space 0 is
 * a profile's home, used by tabs in no listed space; the other ids come from the list in the
 * settings, each tied to one profile. The tests run a command and then check the tabs, the active
 * tab and the dirty flags, which stay clear when a request is refused. The last fixture adds a
 * second, parked window, because removing a space must bring tabs home there as well.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "command_fixture.h"
#include "core/settings/set_setting.h"
#include "support/data_key.h"
#include "support/files.h"
#include "win/app/session_save.h"
#include "win/app/space_fixup.h"

namespace orvel::win::testing {
namespace {

ipc::cmd::TabToSpace to_space(uint64_t tab, uint32_t space) {
  ipc::cmd::TabToSpace cmd;
  cmd.id = tab;
  cmd.space = space;
  return cmd;
}

// Without a profile the command chooses one itself; without a tab it opens a new one in the space.
ipc::cmd::SpaceNew new_space(std::optional<std::string> profile, std::optional<uint64_t> tab) {
  ipc::cmd::SpaceNew cmd;
  cmd.profile = std::move(profile);
  cmd.tab = tab;
  return cmd;
}

// Whether `key` names a member of any object inside `value`.
bool has_key(const json::Value& value, const std::string& key) {
  // Walks objects and arrays to any depth. It looks at member names only, so a string value that
  // equals the key does not count.
  if (value.is_object()) {
    for (const auto& [name, member] : value.items())
      if (name == key || has_key(member, key)) return true;
  } else if (value.is_array()) {
    for (const auto& item : value)
      if (has_key(item, key)) return true;
  }
  return false;
}

// Starts each test with two profiles and three spaces: 1 and 2 belong to "default" and 3 to "p1".
// No test here may assume that a space id is valid in both profiles.
class SpaceCommands : public CommandWindow {
 protected:
  void SetUp() override {
    orvel::testing::use_data_key(std::nullopt);
    app.profiles.profiles.push_back({.id = "p1", .name = "Công việc", .color = "#4DA6A1", .created = 1});
    app.settings.spaces = {Space{1, "default", "Đọc", "#5291DE"}, Space{2, "default", "Mua", "#4DA6A1"},
                           Space{3, "p1", "Dự án", "#5291DE"}};
  }

  uint32_t space_of(uint64_t id) const { return tab(id).space; }
};

TEST_F(SpaceCommands, MovingTheActiveTabShowsTheSpaceItLeft) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  clear_flags();
  run(to_space(b, 1));
  EXPECT_EQ(space_of(b), 1u);
  // b was in front when it left space 0. The tab that stays in that space, a, comes forward, so
  // the view does not follow b into space 1.
  EXPECT_EQ(app.win.tabs.active, a);
  EXPECT_TRUE(app.win.state_dirty && app.session_dirty);

  // Alone in its space, the moved tab stays in view.
  run(to_space(a, 2));
  EXPECT_EQ(space_of(a), 2u);
  EXPECT_EQ(app.win.tabs.active, a);

  // A background tab moves without changing the active one.
  run(to_space(b, 2));
  EXPECT_EQ(space_of(b), 2u);
  EXPECT_EQ(app.win.tabs.active, a);
}

TEST_F(SpaceCommands, MoveLeavesGroupAndSplit) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  const uint64_t c = open("https://c.example/");
  // c is in a group with b and in a split with a. Moving it must end both ties, while b keeps its
  // group.
  ASSERT_TRUE(tabs::create_group(app.win.tabs, std::vector<uint64_t>{b, c}, "Nhóm", std::nullopt));
  ASSERT_TRUE(tabs::pair_split_tabs(app.win.tabs, a, c));
  run(to_space(c, 1));
  EXPECT_FALSE(tab(c).group.has_value());
  EXPECT_TRUE(tab(b).group.has_value());
  EXPECT_FALSE(app.win.tabs.split.has_value());
}

TEST_F(SpaceCommands, RefusedMovesChangeNothing) {
  const uint64_t a = open("https://a.example/");
  const uint64_t secret = open("https://secret.example/", std::nullopt, true);
  const uint64_t work = open("https://work.example/", "p1");
  // Put in space 1 before the snapshot is taken, so that the "already there" row asks for a move
  // to where the tab already is.
  tabs::set_tab_space(app.win.tabs, a, 1);
  struct Case {
    const char* what;
    uint64_t tab;
    uint32_t space;
  };
  // Space 1 exists but belongs to "default", so the tab of "p1" may not enter it. Space 9 is in no
  // profile.
  const Case cases[] = {
      {"unknown tab", 999, 1}, {"private tab", secret, 1}, {"space of another profile", work, 1},
      {"unknown space", a, 9}, {"already there", a, 1},
  };
  // The whole tab state is compared, so a refused move that changed the order, the groups or the
  // active tab would show up too.
  const auto before = app.win.tabs;
  for (const Case& c : cases) {
    clear_flags();
    run(to_space(c.tab, c.space));
    EXPECT_EQ(app.win.tabs, before) << c.what;
    EXPECT_FALSE(app.win.state_dirty || app.session_dirty) << c.what;
  }
}

TEST_F(SpaceCommands, GoingToASpaceShowsItsTabOrOpensOne) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  // a sits in space 1 while b, in space 0, is in front; going to space 1 therefore has to change
  // the active tab.
  tabs::set_tab_space(app.win.tabs, a, 1);
  clear_flags();
  run(ipc::cmd::SpaceGo{"default", 1});
  EXPECT_EQ(app.win.tabs.active, a);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"close_popup"}));
  EXPECT_TRUE(app.win.state_dirty);

  // Space 2 holds no tab yet, so a third one is opened there, in the profile that was asked for.
  run(ipc::cmd::SpaceGo{"default", 2});
  ASSERT_EQ(app.win.tabs.tabs.size(), 3u);
  const uint64_t fresh = *app.win.tabs.active;
  EXPECT_NE(fresh, a);
  EXPECT_NE(fresh, b);
  EXPECT_EQ(space_of(fresh), 2u);
  EXPECT_EQ(tab(fresh).profile, "default");
  EXPECT_TRUE(app.session_dirty);

  // "p9" is not a profile, and space 3 belongs to "p1" rather than "default". Both are refused
  // before the popup is closed.
  for (const ipc::cmd::SpaceGo& refused : {ipc::cmd::SpaceGo{"p9", 0}, ipc::cmd::SpaceGo{"default", 3}}) {
    clear_flags();
    services.calls.clear();
    run(refused);
    EXPECT_EQ(app.win.tabs.tabs.size(), 3u) << refused.profile;
    EXPECT_TRUE(services.calls.empty()) << refused.profile;
    EXPECT_FALSE(app.win.state_dirty) << refused.profile;
  }
}

TEST_F(SpaceCommands, NewSpaceTakesTheGivenTabOrOpensOne) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  clear_flags();
  run(new_space("default", a));
  // Ids are shared by all profiles: the highest was 3, so the new space is 4 and the next two in
  // this test are 5 and 6, although the last belongs to "p1".
  EXPECT_EQ(app.settings.spaces.back().id, 4u);
  EXPECT_EQ(space_of(a), 4u);
  EXPECT_EQ(app.win.tabs.active, a);
  // The given tab fills the new space, so no further tab is opened and the count stays at two.
  EXPECT_EQ(app.win.tabs.tabs.size(), 2u);
  EXPECT_TRUE(app.settings_dirty && app.win.state_dirty && app.session_dirty);
  EXPECT_EQ(shell_messages(R"("fresh":true)"), 1u);
  EXPECT_EQ(shell_messages(R"("id":4)"), 1u);
  const std::vector<std::string> logged = infos();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "space mới 4 trong hồ sơ default"), logged.end());

  // With no profile asked and a private tab in front, the first profile
  // gets the space, and a new tab opens in it.
  open("https://secret.example/", std::nullopt, true);
  run(new_space(std::nullopt, std::nullopt));
  EXPECT_EQ(app.settings.spaces.back(), (Space{5, "default", "Space 3", "#E3A008"}));
  EXPECT_EQ(space_of(*app.win.tabs.active), 5u);
  EXPECT_EQ(tab(*app.win.tabs.active).profile, "default");
  EXPECT_EQ(space_of(b), 0u);

  // A tab of another profile stays where it is.
  run(new_space("p1", b));
  // b belongs to "default" and cannot enter a space of "p1". The space is still made, and a new
  // tab of "p1" is opened in it instead.
  EXPECT_EQ(app.settings.spaces.back().profile, "p1");
  EXPECT_EQ(space_of(b), 0u);
  EXPECT_EQ(tab(*app.win.tabs.active).profile, "p1");
  EXPECT_EQ(space_of(*app.win.tabs.active), 6u);
}

TEST_F(SpaceCommands, NinthSpaceIsRefusedAndLogged) {
  // "default" starts with two spaces and gains six, which makes eight in the list. The log line
  // speaks of nine, the home space 0 being the ninth, so one more is refused.
  for (uint32_t id = 4; id <= 9; ++id) app.settings.spaces.push_back(Space{id, "default", "S", "#112233"});
  const auto before = app.settings.spaces;
  clear_flags();
  run(new_space("default", std::nullopt));
  EXPECT_EQ(app.settings.spaces, before);
  EXPECT_FALSE(app.settings_dirty || app.session_dirty);
  EXPECT_EQ(shell_messages("editSpace"), 0u);
  const std::vector<std::string> logged = infos();
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "hồ sơ default đã có đủ 9 space"), 1);
}

TEST_F(SpaceCommands, EditAndUpdate) {
  app.windows.push_back(make_window(1, WindowKind::Normal));
  clear_flags();
  // Space 7 does not exist, so the chrome page is not asked to edit anything. Space 0 is not in
  // the list either, yet it can be edited.
  run(ipc::cmd::SpaceEdit{"default", 7});
  EXPECT_EQ(shell_messages("editSpace"), 0u);
  run(ipc::cmd::SpaceEdit{"default", 0});
  EXPECT_EQ(shell_messages(R"({"id":0,"profile":"default","type":"editSpace"})"), 1u);

  run(ipc::cmd::SpaceUpdate{"default", 7, "Mới", std::nullopt});
  EXPECT_FALSE(app.settings_dirty || app.win.state_dirty || app.windows[0].state_dirty);
  // The colour is stored in capitals. spaces[1] is the space with id 2, and the parked window is
  // marked too because both windows show the same list.
  run(ipc::cmd::SpaceUpdate{"default", 2, std::nullopt, "#abcdef"});
  EXPECT_EQ(app.settings.spaces[1].color, "#ABCDEF");
  EXPECT_TRUE(app.settings_dirty && app.win.state_dirty && app.windows[0].state_dirty);
}

// A space whose tabs are spread over the active window and a parked one,
// one of them asleep there.
class LostSpace : public SpaceCommands {
 protected:
  // Ids of the tabs: the first two are in the active window, the other three in the parked one.
  uint64_t here = 0, other = 0, parked = 0, sleeping = 0, parked_other_space = 0;

  // The base SetUp has to run first, since it defines the spaces these tabs are put into.
  void SetUp() override {
    SpaceCommands::SetUp();
    here = open("https://here.example/");
    other = open("https://other.example/");
    tabs::set_tab_space(app.win.tabs, here, 1);

    WindowRecord window = make_window(1, WindowKind::Normal);
    const int64_t now = log::epoch_ms_now();
    parked = tabs::insert_new_tab(window.tabs, "default", false, "https://parked.example/", std::nullopt, true, now);
    sleeping = tabs::insert_new_tab(window.tabs, "default", false, "https://asleep.example/", std::nullopt, false, now);
    parked_other_space =
        tabs::insert_new_tab(window.tabs, "default", false, "https://kept.example/", std::nullopt, false, now);
    // Space and sleep are written straight into the tab records: the parked window is not active,
    // so no command is used to reach it.
    for (tabs::Tab& t : window.tabs.tabs) {
      t.space = t.id == parked_other_space ? 2 : 1;
      t.sleeping = t.id == sleeping;
    }
    app.windows.push_back(std::move(window));
    app.focus_order = {1, 0};
    clear_flags();
  }

  // The parked window is the only record in app.windows; the active one is held apart in app.win.
  // The id must exist there, as the result is dereferenced unchecked.
  uint32_t parked_space(uint64_t id) const { return tabs::tab_by_id(app.windows[0].tabs, id)->space; }

  // The saved session names no space for any of these tabs.
  void expect_saved_without_space() {
    save_session(app);
    // The bytes on disk are parsed as they are, so the session has to be saved here as plain JSON.
    const json::Value saved = json::Value::parse(orvel::testing::read_bytes(dir.path() / "session.json"));
    const std::string text = saved.dump();
    // The addresses are looked for first; without that, a session that had lost the tabs would
    // also pass the check for "space".
    for (const char* url : {"here.example", "parked.example", "asleep.example"})
      EXPECT_NE(text.find(url), std::string::npos) << url;
    EXPECT_FALSE(has_key(saved, "space")) << text;
  }
};

TEST_F(LostSpace, DeletingASpaceBringsItsTabsHomeInEveryWindow) {
  // Neither request matches a space: 0 is the home space, which cannot be deleted, and 1 belongs
  // to "default", not "p1".
  run(ipc::cmd::SpaceDelete{"default", 0});
  run(ipc::cmd::SpaceDelete{"p1", 1});
  EXPECT_EQ(app.settings.spaces.size(), 3u);
  EXPECT_FALSE(app.settings_dirty || app.session_dirty);

  run(ipc::cmd::SpaceDelete{"default", 1});
  EXPECT_EQ(app.settings.spaces.size(), 2u);
  EXPECT_EQ(space_of(here), 0u);
  EXPECT_EQ(parked_space(parked), 0u);
  EXPECT_EQ(parked_space(sleeping), 0u);
  // Being moved home does not wake the sleeping tab.
  EXPECT_TRUE(tabs::tab_by_id(app.windows[0].tabs, sleeping)->sleeping);
  EXPECT_EQ(parked_space(parked_other_space), 2u);
  EXPECT_TRUE(app.settings_dirty && app.session_dirty);
  EXPECT_TRUE(app.win.state_dirty && app.windows[0].state_dirty);
  EXPECT_EQ(infos().back(), "xoá space 1 của hồ sơ default");
  EXPECT_EQ(app.win.id, 0u);

  // One parked tab is still in space 2. Emptying the list makes that space lost too, so the tab is
  // sent home before the session is searched for any "space" member.
  app.settings.spaces.clear();
  return_tabs_from_lost_spaces(app);
  expect_saved_without_space();
}

TEST_F(LostSpace, EmptyingTheListBringsEveryTabHome) {
  // As a settings page rewrites the whole list.
  run(ipc::cmd::SetSetting{.key = "spaces", .value = json::Value::array()});
  EXPECT_TRUE(app.settings.spaces.empty());
  EXPECT_TRUE(app.settings_dirty);
  EXPECT_EQ(app.win.id, 0u);
  for (const WindowRecord* window : {&app.win, &app.windows[0]}) {
    for (const tabs::Tab& t : window->tabs.tabs) EXPECT_EQ(t.space, 0u) << t.url;
    EXPECT_TRUE(window->state_dirty);
  }
  EXPECT_TRUE(app.session_dirty);
  expect_saved_without_space();

  // Nothing left to move: no window is marked again.
  clear_flags();
  // The parked window's flag is cleared by hand, so that a new mark on it would be seen below.
  app.windows[0].state_dirty = false;
  EXPECT_FALSE(return_tabs_from_lost_spaces(app));
  EXPECT_FALSE(app.win.state_dirty || app.windows[0].state_dirty || app.session_dirty);
}

}  // namespace
}  // namespace orvel::win::testing
