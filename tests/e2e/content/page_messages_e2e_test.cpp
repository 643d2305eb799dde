// Who may speak for a page, on the real engine: a page's own scripts post
// every kind of page message on their `window.ipc`, and of those only the
// media and pop-up reports reach the tab; the same messages from the
// helper's world all take effect.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/tabs/operations.h"
#include "e2e/loopback_server.h"
#include "win/app/app.h"
#include "win/app/tab_lifecycle.h"
#include "win/mod/page_messages.h"
#include "win/mod/tab_events.h"
#include "win/multiwin/window_build.h"
#include "win/multiwin/window_list.h"

// Last: it brings Xlib's macros (None, Success …).
#include "e2e/content/gtk_app_test.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

// All 21 kinds, the media report last: once its title shows on the tab,
// every message before it was judged.
constexpr char kPostAll[] = R"js(((title, popup) => {
  const p = m => window.ipc.postMessage(JSON.stringify(m));
  const here = location.origin;
  p({t: 'cosmetic', url: location.href});
  p({t: 'classIds', classes: ['a'], ids: ['b']});
  p({t: 'warm', host: 'localhost'});
  p({t: 'linkHover', url: here + '/other', x: 1, y: 1, w: 10, h: 10, dpr: 1});
  p({t: 'linkHoverEnd'});
  p({t: 'peek', url: here + '/peek'});
  p({t: 'peekEscape'});
  p({t: 'mediaFound', url: here + '/a.mp4', kind: 'video'});
  p({t: 'scroll'});
  p({t: 'reader', available: true});
  p({t: 'readerState', open: true});
  p({t: 'readerPrefs', size: 30, theme: 'dark', font: 'sans'});
  p({t: 'zapUndo', selector: '.gone'});
  p({t: 'zap', selector: '.ad'});
  p({t: 'zapDone'});
  p({t: 'limitMenu'});
  p({t: 'dismiss'});
  p({t: 'popupBlocked', url: popup});
  p({t: 'theme', color: '#123456'});
  p({t: 'extStorePrompt'});
  p({t: 'media', playing: true, title});
}))js";

class PageMessagesE2E : public GtkAppTest<::testing::Test> {
 protected:
  PageMessagesE2E() : GtkAppTest(1280, 800, 1) {}
};

TEST_F(PageMessagesE2E, APagesOwnPostsReachTheTabOnlyAsReportsTheHelpersAllAct) {
  orvel::testing::LoopbackServer server("<!doctype html><meta charset=utf-8><title>Trang</title><script>" +
                                        std::string(kPostAll) + "('trang', 'https://pop.example/page')</script>");
  ASSERT_TRUE(make_window(800, 600, platform::PointPx{100, 100}));
  app->next_window_id = 1;
  app->focus_order = {0};
  app->win.window->show(true);
  const uint64_t id = open_tab(*app, server.url("/"), std::nullopt, false, std::nullopt, true);
  const auto tab = [&]() -> const tabs::Tab& { return *tabs::tab_by_id(app->win.tabs, id); };

  int step = 0;
  const bool done = [&] {
    const platform::Instant give_up = platform->now() + 40s;
    return loop->run([&](AppLoop::Event&& event, platform::ControlFlow& flow) {
      if (auto* app_event = std::get_if<AppEvent>(&event))
        if (auto* ipc = std::get_if<AppEvent::ContentIpc>(&app_event->value))
          on_content_ipc(*app, std::move(*ipc), nullptr);
      if (step == 0 && tab().media_title == "trang") {
        step = 1;
        // What the page's own posts left behind, then the helper's turn.
        EXPECT_EQ(tab().popups, std::vector<std::string>{"https://pop.example/page"});
        EXPECT_TRUE(app->settings.hidden_elements.empty());
        EXPECT_EQ(app->settings.reader_size, 20u);
        EXPECT_FALSE(tab().reader);
        EXPECT_FALSE(tab().reader_open);
        EXPECT_FALSE(tab().theme);
        EXPECT_FALSE(app->last_peek);
        TabView* view = find_tab(*app, id);
        EXPECT_TRUE(view && view->view);
        if (view && view->view)
          view->view->evaluate(std::string(kPostAll) + "('helper', 'https://pop.example/helper')",
                               platform::ScriptWorld::Helper);
      }
      if (step == 1 && tab().media_title == "helper") return flow.exit(0);
      if (platform->now() >= give_up) return flow.exit(1);
      flow.wait_until(platform->now() + 20ms);
    }) == 0;
  }();
  ASSERT_TRUE(done) << "step " << step;

  // Both reports are kept; which came last is not the point here.
  EXPECT_THAT(tab().popups, ::testing::UnorderedElementsAre("https://pop.example/helper", "https://pop.example/page"));
  EXPECT_EQ(app->settings.hidden_elements["127.0.0.1"], std::vector<std::string>{".ad"});
  EXPECT_EQ(app->settings.reader_size, 30u);
  EXPECT_EQ(app->settings.reader_theme, "dark");
  EXPECT_TRUE(tab().reader);
  EXPECT_TRUE(tab().reader_open);
  EXPECT_EQ(tab().theme, "#123456");
  EXPECT_TRUE(app->last_peek);
}

}  // namespace
}  // namespace orvel::win::testing
