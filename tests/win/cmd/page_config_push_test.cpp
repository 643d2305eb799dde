// The page helper's configuration on the double: what a new tab view is
// given in each world, and when running pages are told of a change (a
// setting, the toolbar's height, a move to another window).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "command_fixture.h"
#include "core/page/page_config.h"
#include "win/app/page_feature_config.h"
#include "win/app/view_layout.h"
#include "win/cmd/set_setting.h"
#include "win/multiwin/tab_move.h"
#include "win/multiwin/window_list.h"

namespace orvel::win::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kMarker = "/*__ORVEL_CONFIG__*/{}";
constexpr std::string_view kUpdate = "window.__orvelSetConfig && window.__orvelSetConfig(";

class PageConfigPush : public CommandWindow {
 protected:
  // Filter runs a switch starts are not run.
  PageConfigPush() {
    app.start_filter_run = [](filters::FilterUpdateJob, AppProxy) {};
  }

  void set(std::string_view key, json::Value value) {
    CommandEnv env{app, services, ipc::IpcSource::shell()};
    set_setting(env, key, std::move(value));
  }

  // A tab with its view in window `id`, which becomes active for it.
  uint64_t open_in(uint32_t id, const std::string& url) {
    EXPECT_TRUE(switch_to_window(app, id));
    return open(url);
  }

  // The configuration updates a tab's page got, in each world, in order.
  struct Updates {
    std::vector<std::string> page, helper;
  };
  Updates updates(uint64_t tab) const {
    Updates out;
    for (const std::string& op : ops("view tab-" + std::to_string(tab))) {
      for (auto [prefix, list] : {std::pair{"evaluate ", &out.page}, std::pair{"evaluate_helper ", &out.helper}}) {
        if (op.starts_with(std::string(prefix) + std::string(kUpdate))) list->push_back(op.substr(strlen(prefix)));
      }
    }
    return out;
  }
  // What start scripts a tab's view was made with: (world, text).
  std::vector<std::pair<std::string, std::string>> start_scripts(uint64_t tab) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : desktop.journal())
      if (e.target == "view tab-" + std::to_string(tab) && e.op.starts_with("start_script"))
        out.emplace_back(e.op, e.args);
    return out;
  }
};

TEST_F(PageConfigPush, ANewTabViewGetsBothPartsWithItsWindowsConfiguration) {
  struct Case {
    const char* name;
    WindowKind::Kind kind;
    bool safe_mode;
    std::vector<std::string> json_has;
  };
  const Case cases[] = {
      {"normal window",
       WindowKind::Normal,
       false,
       {R"("preload":"standard","linkPreview":true)", R"("quickLook":false)"}},
      {"safe mode", WindowKind::Normal, true, {R"("preload":"off","linkPreview":false)", R"("quickLook":false)"}},
      {"peek window", WindowKind::Peek, false, {R"("peek":true,"quickLook":true)"}},
  };
  uint32_t next_window = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.safe_mode = c.safe_mode;
    app.windows.push_back(make_window(next_window, c.kind));
    const uint64_t tab = open_in(next_window++, "https://a.example/");
    const auto scripts = start_scripts(tab);
    ASSERT_EQ(scripts.size(), 3u);  // the page's part, the helper, the focus hook
    EXPECT_EQ(scripts[0].first, "start_script");
    EXPECT_EQ(scripts[1].first, "start_script_helper");
    EXPECT_EQ(scripts[2].first, "start_script_helper");
    EXPECT_THAT(scripts[1].second, HasSubstr("__orvelInjected"));
    const std::string json = page::write_page_config(page_feature_config(app));
    for (int part : {0, 1}) {
      const std::string& text = scripts[static_cast<size_t>(part)].second;
      EXPECT_THAT(text, Not(HasSubstr(kMarker)));
      EXPECT_THAT(text, HasSubstr(json));
      for (const std::string& has : c.json_has) EXPECT_THAT(json, HasSubstr(has));
    }
  }
}

TEST_F(PageConfigPush, ASettingThatFeedsTheConfigurationReachesBothWorldsInEveryWindow) {
  const uint64_t a = open("https://a.example/");
  app.windows.push_back(make_window(1, WindowKind::Peek));
  const uint64_t b = open_in(1, "https://b.example/");
  ASSERT_TRUE(switch_to_window(app, 0));

  struct Case {
    const char* key;
    json::Value value;
    std::string json_has;  // empty: no page is told
  };
  const Case cases[] = {
      {"smoothScroll", json::Value(false), R"("smoothScroll":false)"},
      {"preload", json::Value("full"), R"("preload":"full")"},
      {"linkPreviews", json::Value(false), R"("linkPreview":false)"},
      {"peekShiftClick", json::Value(false), R"("peek":false)"},
      {"youtubeQuality", json::Value("720"), R"("youtubeQuality":"720")"},
      {"youtubeSkipAds", json::Value(false), R"("youtubeSkipAds":false)"},
      {"cosmeticFiltering", json::Value(false), R"({"cosmetic":false)"},
      {"adblock", json::Value(false), R"("youtubeSkipAds":false)"},
      {"theme", json::Value("dark"), ""},
      {"showBookmarksBar", json::Value(true), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    desktop.clear_journal();
    set(c.key, c.value);
    for (const uint64_t tab : {a, b}) {
      const Updates got = updates(tab);
      if (c.json_has.empty()) {
        EXPECT_TRUE(got.page.empty() && got.helper.empty());
        continue;
      }
      ASSERT_EQ(got.page.size(), 1u) << tab;
      EXPECT_EQ(got.page, got.helper);
      EXPECT_THAT(got.page[0], HasSubstr(c.json_has));
      // Each window's own: the peek window's page is a quick look.
      EXPECT_THAT(got.page[0], HasSubstr(tab == b ? R"("quickLook":true)" : R"("quickLook":false)"));
    }
    EXPECT_EQ(app.win.id, 0u);
  }
}

TEST_F(PageConfigPush, TheToolbarHeightReachesThePagesOnlyWhenItChanges) {
  const uint64_t a = open("https://a.example/");
  const uint64_t b = open("https://b.example/");
  app.win.float_chrome = true;
  app.win.insets.top = 90.25;
  app.win.scale = 2;

  struct Step {
    const char* name;
    std::function<void()> change;
    const char* inset;  // nullptr: nothing sent
  };
  const Step steps[] = {
      {"the chrome floats", [] {}, R"("inset":181,)"},
      {"nothing changed", [] {}, nullptr},
      {"window full screen", [&] { app.win.fullscreen = true; }, R"("inset":0,)"},
      {"back", [&] { app.win.fullscreen = false; }, R"("inset":181,)"},
      {"vertical tabs", [&] { app.settings.tab_layout = TabLayout::Vertical; }, R"("inset":0,)"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    desktop.clear_journal();
    s.change();
    relayout(app);
    for (const uint64_t tab : {a, b}) {
      const Updates got = updates(tab);
      if (!s.inset) {
        EXPECT_TRUE(got.page.empty() && got.helper.empty());
        continue;
      }
      ASSERT_EQ(got.helper.size(), 1u);
      EXPECT_EQ(got.page, got.helper);
      EXPECT_THAT(got.helper[0], HasSubstr(s.inset));
    }
  }
}

TEST_F(PageConfigPush, AMovedTabLearnsItsNewWindow) {
  const uint64_t a = open("https://a.example/");
  open("https://b.example/");
  std::optional<MovingTab> moving = detach_tab_view(app, a);
  ASSERT_TRUE(moving && moving->view);
  desktop.clear_journal();
  // The new window, a peek window, becomes the active one.
  app.windows.push_back(std::exchange(app.win, make_window(7, WindowKind::Peek)));
  move_tab_to_new_window(app, std::move(*moving));
  const Updates got = updates(a);
  ASSERT_EQ(got.helper.size(), 1u);
  EXPECT_EQ(got.page, got.helper);
  EXPECT_THAT(got.helper[0], HasSubstr(R"("quickLook":true)"));
  EXPECT_TRUE(app.win.views.contains(a));
}

}  // namespace
}  // namespace orvel::win::testing
