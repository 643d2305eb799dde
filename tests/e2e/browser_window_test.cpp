// The browser's executable on a virtual display of its own: the window it
// opens for an address, where the page is drawn, and a clean end when the
// window is closed.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/runstate/run_state.h"
#include "loopback_server.h"
#include "support/browser_run.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

using testing::BrowserRun;
using testing::VirtualDisplay;

// Must stay the same colour as the background in kPage, or misplaced() would count every pixel of
// the page as wrong.
constexpr uint32_t kPageColour = 0x13579B;
const std::string kPage =
    "<!doctype html><html><head><style>html,body{margin:0;height:100%;background:#13579B}</style></head>"
    "<body></body></html>";

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Pixels whose being the page's colour differs from lying in the
// rectangle [x0, x1] × [y0, y1].
size_t misplaced(const std::vector<uint32_t>& pixels, int width, int x0, int y0, int x1, int y1) {
  // Both corners belong to the rectangle. A gap inside it and a stray page pixel outside it each
  // add one, so 0 means that the page fills exactly this area. Pixels lie row by row: with a width
  // of 1280, index 1281 is x = 1, y = 1.
  size_t wrong = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const int x = static_cast<int>(i % static_cast<size_t>(width)),
              y = static_cast<int>(i / static_cast<size_t>(width));
    const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
    if ((pixels[i] == kPageColour) != inside) ++wrong;
  }
  return wrong;
}

// The screen is in device pixels and has to hold the window at its factor: at 2 that is 2560 ×
// 1640, within 3000 × 2000.
struct Scale {
  int factor;
  int screen_w, screen_h;
};

class BrowserWindow : public ::testing::TestWithParam<Scale> {};

TEST_P(BrowserWindow, ShowsThePageUnderItsChromeAndEndsCleanlyWhenClosed) {
  const Scale scale = GetParam();
  const int s = scale.factor;
  testing::LoopbackServer server(kPage);
  testing::TempDir dir;
  VirtualDisplay display(scale.screen_w, scale.screen_h);
  ASSERT_TRUE(display.get());
  BrowserRun browser(display, dir / "data", {server.url("/a")}, {"GDK_SCALE=" + std::to_string(s)});

  auto window = browser.main_window();
  ASSERT_TRUE(window) << browser.standard_error();
  ASSERT_TRUE(testing::wait_until([&] { return !server.requested().empty(); }, std::chrono::seconds(60)));
  EXPECT_EQ(server.requested().at(0), "/a");
  EXPECT_EQ(display.size_of(*window), (std::pair{1280 * s, 820 * s}));
  EXPECT_EQ(display.min_size_of(*window), (std::pair{640 * s, 420 * s}));

  // The page fills the hole the chrome page reports, (6, 96) – (1274, 814)
  // points, exactly, once it is drawn.
  size_t wrong = 0;
  testing::wait_until(
      [&] {
        // The hole's right and bottom edges are exclusive, hence the - 1. At factor 2 the page
        // covers x from 12 to 2547 and y from 192 to 1627.
        wrong = misplaced(display.pixels_of(*window), 1280 * s, 6 * s, 96 * s, 1274 * s - 1, 814 * s - 1);
        return wrong == 0;
      },
      std::chrono::seconds(60));
  EXPECT_EQ(wrong, 0u);

  const std::string log = testing::read_bytes(dir / "data" / "Logs" / "orvel.log");
  EXPECT_EQ(count_of(log, " INFO  [orvel_browser::win::app] khởi động: cửa sổ và WebKitGTK đã sẵn sàng\n"), 1) << log;
  EXPECT_NE(log.find("(trang web) kích hoạt=true"), std::string::npos) << log;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "WebView" / "Stores" / "7ea959a3d9678a40a26be8af9158037f"));

  // The browser has to end before the run state is read, as it is the clean end that must leave
  // `running` false.
  EXPECT_EQ(browser.close(), 0) << browser.standard_error();
  EXPECT_FALSE(runstate::read_run_state(dir / "data" / "run-state.json").running);
}

INSTANTIATE_TEST_SUITE_P(Scales, BrowserWindow, ::testing::Values(Scale{1, 1920, 1080}, Scale{2, 3000, 2000}),
                         [](const auto& info) { return fmt::format("x{}", info.param.factor); });

TEST(BrowserLaunch, IncognitoAddsAPrivateNewTab) {
  testing::LoopbackServer server(kPage);
  VirtualDisplay display(1920, 1080);
  ASSERT_TRUE(display.get());
  // Index 0 is the run without --incognito, index 1 the run with it. Only their difference is
  // checked, so the test does not depend on how often an ordinary start logs a new tab.
  int new_tabs[2] = {0, 0};
  for (int incognito = 0; incognito < 2; ++incognito) {
    // A fresh data folder for each run keeps the first run's log lines out of the second count.
    testing::TempDir dir;
    std::vector<std::string> args{server.url("/a")};
    if (incognito) args.insert(args.begin(), "--incognito");
    BrowserRun browser(display, dir / "data", args);
    ASSERT_TRUE(browser.main_window()) << browser.standard_error();
    const auto log_path = dir / "data" / "Logs" / "orvel.log";
    testing::wait_until([&] { return testing::read_bytes(log_path).find("(trang web)") != std::string::npos; },
                        std::chrono::seconds(60));
    // Closed before the log is counted, so that nothing more is added to it.
    EXPECT_EQ(browser.close(), 0);
    new_tabs[incognito] = count_of(testing::read_bytes(log_path), "(tab mới)");
  }
  EXPECT_EQ(new_tabs[1], new_tabs[0] + 1);
}

}  // namespace
}  // namespace orvel
