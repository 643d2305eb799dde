/*
 * Checks when a page is pictured for its thumbnail, first by calling the capture directly and then
 * through the browser's tick. A capture leaves three traces: a snapshot call in the journal, a
 * time in last_capture and a risk label on the App. The first test demands that they appear
 * together or not at all. The tick test then sets due times by hand and advances the double's
 * clock to reach them.
 */
#include "win/app/page_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "win/app/tab_fixture.h"
#include "win/content/view_ops.h"
#include "win/mod/browser_loop.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

using PageCapture = TabWindow;

TEST_F(PageCapture, OnlyAShownAnsweringPageIsCapturedWithThumbnailsOn) {
  struct Case {
    std::string name;
    bool thumbnails = true, safe_mode = false, crashed = false, unresponsive = false, hidden = false, no_view = false,
         captured = false;
  };
  const Case cases[] = {
      {.name = "shown page", .captured = true},
      {.name = "thumbnails off", .thumbnails = false},
      {.name = "safe mode", .safe_mode = true},
      {.name = "crashed", .crashed = true},
      {.name = "not answering", .unresponsive = true},
      {.name = "hidden", .hidden = true},
      {.name = "no view", .no_view = true},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty tab store and no views or capture times, so a crashed flag or
    // a time from the case before cannot decide the result.
    app.win.tabs = tabs::empty_tab_store(0);
    app.win.views.clear();
    app.win.last_capture.clear();
    const uint64_t id = open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
    // Cleared after the tab has opened, so that a label found below was set by capture_page.
    app.risk_label.clear();
    app.settings.thumbnails = c.thumbnails;
    app.safe_mode = c.safe_mode;
    tabs::tab_by_id(app.win.tabs, id)->crashed = c.crashed;
    tabs::tab_by_id(app.win.tabs, id)->unresponsive = c.unresponsive;
    if (c.hidden) hide_view(app.win.views.at(id));
    // The tab itself stays in the store; what is missing is its view, so the capture has to cope
    // with a known id that has no page.
    if (c.no_view) app.win.views.clear();
    desktop.clear_journal();

    capture_page(app, id);

    const auto page = ops("view tab-" + std::to_string(id));
    EXPECT_EQ(std::count(page.begin(), page.end(), "snapshot 480"), c.captured ? 1 : 0) << c.name;
    EXPECT_EQ(app.win.last_capture.contains(id), c.captured) << c.name;
    // A crash during the snapshot is blamed on it at the next start.
    EXPECT_EQ(app.risk_label, c.captured ? "capture" : "") << c.name;
  }
  app.settings.thumbnails = true;
  app.safe_mode = false;
}

TEST_F(PageCapture, ATabOfAnotherWindowIsNotCaptured) {
  desktop.clear_journal();
  // No tab has this id, so the call must neither reach the platform nor leave a capture time
  // behind.
  capture_page(app, 12345);
  EXPECT_TRUE(desktop.journal().empty());
  EXPECT_TRUE(app.win.last_capture.empty());
}

TEST_F(PageCapture, TheBrowsersTickTakesTheDueCapturesOfTheActivePage) {
  BrowserLoop loop;
  // The test covers 0.9 + 3 × 3.1 = 10.2 seconds of the double's clock; an update time a day ahead
  // stays out of its ticks.
  app.update_due = desktop.now() + 24h;
  app.settings.ambient_chrome = true;
  app.settings.tab_layout = TabLayout::Vertical;
  const uint64_t id = open_tab(app, "https://a.example/", std::nullopt, false, std::nullopt, true);
  const auto snapshots = [&] {
    const auto page = ops("view tab-" + std::to_string(id));
    return std::count(page.begin(), page.end(), "snapshot 480");
  };
  // A load that finished schedules one.
  app.win.capture_due[id] = desktop.now() + 900ms;
  desktop.clear_journal();
  desktop.advance(900ms);
  // The deadline is brought to the current time before each tick, so that the pass is due.
  app.win.deadline = desktop.now();
  loop.tick(app);
  EXPECT_EQ(snapshots(), 1);
  EXPECT_TRUE(app.win.capture_due.empty());

  // A page that plays sound is pictured again for the ambient colours.
  tabs::tab_by_id(app.win.tabs, id)->audible = true;
  // Each pass moves on by 3.1 seconds and ticks twice at the same instant, and the two ticks
  // together yield one snapshot. With the one from the finished load that makes 1 + 3 = 4, as the
  // journal is not cleared in between.
  for (int pass = 0; pass < 3; ++pass) {
    desktop.advance(3100ms);
    app.win.deadline = desktop.now();
    loop.tick(app);
    app.win.deadline = desktop.now();
    loop.tick(app);
  }
  EXPECT_EQ(snapshots(), 4);
}

}  // namespace
}  // namespace orvel::win::testing
