// Split view on the real engine: two pages of a server on 127.0.0.1 side by
// side in a browser window, read back pixel by pixel from the X server.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tabs/operations.h"
#include "e2e/loopback_server.h"
#include "win/app/app.h"
#include "win/app/split_view.h"
#include "win/app/tab_lifecycle.h"
#include "win/multiwin/window_build.h"

// Last: it brings Xlib's macros (None, Success …).
#include "e2e/content/gtk_app_test.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kLeftColour = 0x13579B, kRightColour = 0x9B5713;

std::string coloured_page(const char* colour) {
  return std::string("<!doctype html><html><head><style>html,body{margin:0;height:100%;background:") + colour +
         "}</style></head><body></body></html>";
}

struct Span {
  int x0, y0, x1, y1;  // inclusive
  bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Pixels whose being either page's colour differs from lying in that
// page's span.
size_t misplaced(const std::vector<uint32_t>& pixels, int width, const Span& left, const Span& right) {
  size_t wrong = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const int x = static_cast<int>(i % static_cast<size_t>(width)),
              y = static_cast<int>(i / static_cast<size_t>(width));
    if ((pixels[i] == kLeftColour) != left.holds(x, y)) ++wrong;
    if ((pixels[i] == kRightColour) != right.holds(x, y)) ++wrong;
  }
  return wrong;
}

class SplitViewE2E : public GtkAppTest<::testing::Test> {
 protected:
  SplitViewE2E() : GtkAppTest(1920, 1080, 1) {}
};

TEST_F(SplitViewE2E, EachPageFillsItsPaneOfA1280By820Window) {
  orvel::testing::LoopbackServer server("", {{"/a", {"Content-Type: text/html\r\n", coloured_page("#13579B")}},
                                             {"/b", {"Content-Type: text/html\r\n", coloured_page("#9B5713")}}});
  ASSERT_TRUE(make_window(1280, 820));
  // The hole the chrome page reports for its horizontal tab strip.
  app->win.insets = {6, 96, 6, 6};
  app->win.window->show(true);

  const uint64_t a = open_tab(*app, server.url("/a"), std::nullopt, false, std::nullopt, true);
  const uint64_t b = open_tab(*app, server.url("/b"), std::nullopt, false, std::nullopt, false);
  activate_tab(*app, a);
  start_split(*app, b);
  ASSERT_EQ(app->win.tabs.split, (tabs::SplitState{a, b, 0.5}));

  // The content area is 1,268 points wide from x 6: 631 for each page with
  // the 6-point gap between them, both from y 96 to the bottom margin.
  const Span left{6, 96, 636, 813}, right{643, 96, 1273, 813};
  ::Window x_window = 0;
  size_t wrong = 0;
  const bool drawn = run_until(
      [&] {
        if (!x_window) {
          const std::vector<::Window> found = display.windows_of(::getpid(), "Orvel Browser");
          if (found.empty()) return false;
          x_window = found.front();
        }
        if (display.size_of(x_window) != std::pair{1280, 820}) return false;
        wrong = misplaced(display.pixels_of(x_window), 1280, left, right);
        return wrong == 0;
      },
      60s);
  ASSERT_NE(x_window, 0u) << "no window titled Orvel Browser";
  EXPECT_EQ(display.size_of(x_window), (std::pair{1280, 820}));
  EXPECT_TRUE(drawn) << wrong << " pixels out of place";
  const std::vector<std::string> requested = server.requested();
  EXPECT_EQ(std::count(requested.begin(), requested.end(), "/a"), 1);
  EXPECT_EQ(std::count(requested.begin(), requested.end(), "/b"), 1);
}

TEST_F(SplitViewE2E, AfterTheSplitEndsTheOtherPaneFillsTheContentAreaWhenShown) {
  orvel::testing::LoopbackServer server("", {{"/a", {"Content-Type: text/html\r\n", coloured_page("#13579B")}},
                                             {"/b", {"Content-Type: text/html\r\n", coloured_page("#9B5713")}}});
  ASSERT_TRUE(make_window(1280, 820));
  app->win.insets = {6, 96, 6, 6};
  app->win.window->show(true);
  const uint64_t a = open_tab(*app, server.url("/a"), std::nullopt, false, std::nullopt, true);
  const uint64_t b = open_tab(*app, server.url("/b"), std::nullopt, false, std::nullopt, false);
  activate_tab(*app, a);
  start_split(*app, b);

  // Each step waits until the window shows it: the panes side by side,
  // then b alone once the split ends, then a alone once it is switched to.
  const Span left{6, 96, 636, 813}, right{643, 96, 1273, 813}, whole{6, 96, 1273, 813}, nowhere{-1, -1, -2, -2};
  struct Step {
    Span a_span, b_span;
  };
  const Step steps[] = {{left, right}, {nowhere, whole}, {whole, nowhere}};
  size_t step = 0, wrong = 0;
  ::Window x_window = 0;
  const bool drawn = run_until(
      [&] {
        if (!x_window) {
          const std::vector<::Window> found = display.windows_of(::getpid(), "Orvel Browser");
          if (found.empty()) return false;
          x_window = found.front();
        }
        if (display.size_of(x_window) != std::pair{1280, 820}) return false;
        wrong = misplaced(display.pixels_of(x_window), 1280, steps[step].a_span, steps[step].b_span);
        if (wrong != 0) return false;
        if (++step == std::size(steps)) return true;
        if (step == 1) end_split(*app);
        if (step == 2) activate_tab(*app, a);
        return false;
      },
      60s);
  EXPECT_TRUE(drawn) << "step " << step << ": " << wrong << " pixels out of place";
  EXPECT_FALSE(app->win.tabs.split.has_value());
}

}  // namespace
}  // namespace orvel::win::testing
