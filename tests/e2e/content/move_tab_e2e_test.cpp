// A tab moved to a window of its own on the real engine: the new X window
// stands 36 × scale pixels right of and below the first, and the tab's page
// goes along running, neither reloaded nor rebuilt.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "core/tabs/operations.h"
#include "e2e/loopback_server.h"
#include "win/app/app.h"
#include "win/app/tab_lifecycle.h"
#include "win/multiwin/window_actions.h"
#include "win/multiwin/window_build.h"
#include "win/multiwin/window_drag.h"
#include "win/multiwin/window_list.h"

// Last: it brings Xlib's macros (None, Success …).
#include "e2e/content/gtk_app_test.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kMarkedPage =
    "<!doctype html><html><body><script>window.__mark = String(Math.random());</script></body></html>";

// The browser's window code at the scale the parameter gives.
class MoveTabE2E : public GtkAppTest<::testing::TestWithParam<int>> {
 protected:
  MoveTabE2E() : GtkAppTest(1920 * GetParam(), 1080 * GetParam(), GetParam()) {}

  std::vector<::Window> mapped_browser_windows() const {
    std::vector<::Window> out;
    for (::Window w : display.windows_of(::getpid(), "Orvel Browser"))
      if (display.mapped(w)) out.push_back(w);
    return out;
  }
};

TEST_P(MoveTabE2E, TheTabGoesWithItsRunningPageIntoAWindowBesideTheFirst) {
  const int scale = GetParam();
  orvel::testing::LoopbackServer server("", {{"/a", {"Content-Type: text/html\r\n", kMarkedPage}},
                                             {"/b", {"Content-Type: text/html\r\n", "<!doctype html><p>B</p>"}}});
  ASSERT_TRUE(make_window(800, 600, platform::PointPx{100, 100}));
  app->win.insets = {6, 96, 6, 6};
  app->next_window_id = 1;
  app->focus_order = {0};
  app->win.window->show(true);

  const uint64_t a = open_tab(*app, server.url("/a"), std::nullopt, false, std::nullopt, true);
  const uint64_t b = open_tab(*app, server.url("/b"), std::nullopt, false, std::nullopt, false);
  activate_tab(*app, a);

  // Steps, each once the one before it has held.
  std::string mark_before, mark_after;
  ::Window first = 0, second = 0;
  int step = 0;
  const bool done = run_until(
      [&] {
        switch (step) {
          case 0: {  // the first window on screen and /a's mark set
            const auto shown = mapped_browser_windows();
            if (shown.size() != 1) return false;
            first = shown.front();
            if (TabView* view = find_tab(*app, a); view && view->view && mark_before.empty())
              view->view->evaluate("window.__mark || ''", platform::ScriptWorld::Page, [&](std::string json) {
                if (json.size() > 2) mark_before = json;
              });
            if (mark_before.empty()) return false;
            drag_tab_out(*app, a, false);
            run_window_actions(*app, std::exchange(app->pending_actions, {}));
            step = 1;
            return false;
          }
          case 1: {  // a second window mapped, and the moved page asked again
            for (::Window w : mapped_browser_windows())
              if (w != first) second = w;
            if (!second) return false;
            if (TabView* view = find_tab(*app, a); view && view->view && mark_after.empty())
              view->view->evaluate("window.__mark || ''", platform::ScriptWorld::Page, [&](std::string json) {
                if (json.size() > 2) mark_after = json;
              });
            return !mark_after.empty();
          }
        }
        return false;
      },
      60s);
  ASSERT_TRUE(done) << "step " << step;

  const auto [x0, y0] = display.position_of(first);
  const auto [x1, y1] = display.position_of(second);
  EXPECT_EQ(x1 - x0, 36 * scale);
  EXPECT_EQ(y1 - y0, 36 * scale);

  // The tab kept its id and its page; the first window shows the other tab.
  const std::optional<uint32_t> holder = window_of_tab(*app, a);
  ASSERT_TRUE(holder);
  EXPECT_NE(*holder, 0u);
  EXPECT_EQ(mark_after, mark_before);
  const WindowRecord* left = window_record(*app, 0);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->tabs.active, b);
  const std::vector<std::string> requested = server.requested();
  EXPECT_EQ(std::count(requested.begin(), requested.end(), "/a"), 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, MoveTabE2E, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });

}  // namespace
}  // namespace orvel::win::testing
