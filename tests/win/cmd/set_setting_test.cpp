#include "win/cmd/set_setting.h"

#include <gtest/gtest.h>

#include "command_fixture.h"

namespace orvel::win::testing {
namespace {

class SetSetting : public CommandWindow {
 protected:
  void set(std::string_view key, json::Value value) {
    CommandEnv env{app, services, ipc::IpcSource::shell()};
    set_setting(env, key, std::move(value));
  }
};

TEST_F(SetSetting, RefusedKeysAndValuesChangeNothing) {
  struct Case {
    const char* key;
    json::Value value;
    const char* warning;  // its start
  };
  const Case cases[] = {
      {"window", json::Value::object(), "setting không hợp lệ: window"},
      {"lastFilterUpdate", json::Value(5), "setting không hợp lệ: lastFilterUpdate"},
      {"TabLayout", json::Value("vertical"), "setting không hợp lệ: TabLayout"},
      {"tabLayout", json::Value(5), "giá trị setting tabLayout không hợp lệ: "},
  };
  const Settings before = app.settings;
  for (const Case& c : cases) {
    set(c.key, c.value);
    EXPECT_EQ(app.settings, before) << c.key;
    ASSERT_FALSE(logs.messages(log::Level::Warn).empty()) << c.key;
    EXPECT_TRUE(logs.messages(log::Level::Warn).back().starts_with(c.warning))
        << logs.messages(log::Level::Warn).back();
  }
  EXPECT_FALSE(app.settings_dirty);
  EXPECT_EQ(services.calls, std::vector<std::string>{});
}

TEST_F(SetSetting, EveryWindowFollowsTheLayoutAndTheActiveOneStays) {
  app.windows.push_back(make_window(1, WindowKind::Normal));
  app.settings.sidebar_width = 300;
  set("tabLayout", json::Value("vertical"));
  EXPECT_EQ(app.settings.tab_layout, TabLayout::Vertical);
  EXPECT_TRUE(app.settings_dirty);
  EXPECT_EQ(app.win.id, 0u);
  EXPECT_EQ(app.win.insets.left, 306);
  EXPECT_EQ(app.windows[0].insets.left, 306);
  EXPECT_TRUE(app.windows[0].state_dirty);
  EXPECT_EQ(services.calls,
            (std::vector<std::string>{"close_popup", "relayout", "close_popup", "relayout", "push_settings"}));

  // The bookmarks bar alone leaves the insets to the chrome page.
  services.calls.clear();
  set("showBookmarksBar", json::Value(true));
  EXPECT_EQ(services.calls, std::vector<std::string>{"push_settings"});
}

TEST_F(SetSetting, SwitchingSplitViewOffEndsAShownSplit) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  app.win.tabs.split = tabs::SplitState{.a = a, .b = b, .ratio = 0.5};
  set("splitView", json::Value(false));
  EXPECT_EQ(services.calls, (std::vector<std::string>{"end_split", "push_settings"}));
}

TEST_F(SetSetting, ThemeColoursEveryPageBackground) {
  const uint64_t a = open("https://a.example/");
  desktop.clear_journal();
  set("theme", json::Value("dark"));
  EXPECT_EQ(ops("view tab-" + std::to_string(a)), std::vector<std::string>{"set_background 161a1fff"});
}

}  // namespace
}  // namespace orvel::win::testing
