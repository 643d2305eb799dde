/*
 * Checks the two-step opening of the tab overview and the ways out of it. Opening closes the
 * popup, asks for a snapshot of the active page and waits; the snapshot's arrival or the browser's
 * tick then completes it, which hides the pages, focuses the chrome page and tells it that the
 * overview is ready. With nothing to capture, both steps happen in one call. Leaving cancels a
 * pending completion and brings a page back. The tests follow this through the App's state and
 * through the journal of platform calls, which they clear before the step of interest.
 */
#include "win/app/overview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "win/app/popup_layer.h"
#include "win/app/tab_fixture.h"
#include "win/cmd/app_services.h"
#include "win/cmd/window_commands.h"
#include "win/content/view_ops.h"
#include "win/mod/browser_loop.h"
#include "win/mod/tab_events.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

// Two web tabs, "b" in front; the popup layer with a menu open.
class Overview : public TabWindow {
 protected:
  uint64_t a = 0, b = 0;

  Overview() {
    add_popup_layer();
    a = open("https://a.example/");
    b = open("https://b.example/");
    open_popup(app, "menu", {0, 0, 10, 10}, json::Value::object(), false, "below");
    // Cleared at the end of the setup, so that a test sees the calls and the dirty mark of its own
    // actions alone.
    desktop.clear_journal();
    app.win.state_dirty = false;
  }

  uint64_t open(const std::string& url) { return open_tab(app, url, std::nullopt, false, std::nullopt, true); }
  std::vector<std::string> page_ops(uint64_t id) const { return ops("view tab-" + std::to_string(id)); }
  static bool has(const std::vector<std::string>& list, const std::string& op) {
    return std::find(list.begin(), list.end(), op) != list.end();
  }
  // Counts since the last clear_journal, so after clearing, 0 means that no new message has gone
  // out.
  size_t ready() const { return shell_messages("\"overviewReady\""); }
  // This reads the state the App keeps of its views, while page_ops reads the calls that reached
  // the platform; a correct hide shows up in both.
  bool any_page_shown() const {
    return std::any_of(app.win.views.begin(), app.win.views.end(), [](const auto& v) { return v.second.shown; });
  }
};

TEST_F(Overview, OpeningCapturesTheActivePageAndWaitsForIt) {
  const auto start = desktop.now();
  open_overview(app);

  EXPECT_TRUE(app.win.overview_open);
  EXPECT_TRUE(app.win.state_dirty);
  EXPECT_FALSE(app.win.popup);
  EXPECT_EQ(shell_messages("\"popupClosed\""), 1u);
  EXPECT_TRUE(has(page_ops(b), "snapshot 480"));
  EXPECT_FALSE(has(page_ops(a), "snapshot 480"));
  EXPECT_EQ(app.win.last_capture.at(b), start);
  // The double's clock stands still between these calls, so the due time can be compared exactly.
  // The deadline may be earlier but not later, or the tick would come too late to end the wait.
  EXPECT_EQ(app.win.overview_due, start + 450ms);
  EXPECT_LE(app.win.deadline, start + 450ms);
  // The pages stay until the chrome page can draw over them.
  EXPECT_EQ(ready(), 0u);
  EXPECT_TRUE(app.win.views.at(b).shown);

  // Opening again changes nothing.
  desktop.advance(100ms);
  desktop.clear_journal();
  // 100 ms into the wait it must still end at start + 450 ms: a repeated opening neither extends
  // it nor takes another snapshot.
  open_overview(app);
  EXPECT_TRUE(desktop.journal().empty());
  EXPECT_EQ(app.win.overview_due, start + 450ms);

  finish_overview_open(app);
  EXPECT_FALSE(app.win.overview_due);
  EXPECT_FALSE(any_page_shown());
  EXPECT_TRUE(has(page_ops(b), "hide"));
  EXPECT_EQ(ops("view shell").front(), "focus");
  EXPECT_EQ(ready(), 1u);
}

TEST_F(Overview, OpensAtOnceWhenThereIsNoPageToCapture) {
  struct Case {
    std::string name;
    bool thumbnails = true, safe_mode = false, tab = true, shown = true;
  };
  const Case cases[] = {
      {.name = "thumbnails off", .thumbnails = false},
      {.name = "safe mode", .safe_mode = true},
      {.name = "no tab", .tab = false},
      {.name = "page hidden", .shown = false},
  };
  for (const Case& c : cases) {
    // The previous case left the overview open, and an open overview ignores a second opening.
    // Leaving has to come before the case's own state is set, because it shows the active page
    // again and would undo hide_view.
    close_overview(app, std::nullopt);
    app.settings.thumbnails = c.thumbnails;
    app.safe_mode = c.safe_mode;
    if (!c.tab) app.win.tabs.active.reset();
    if (!c.shown) hide_view(app.win.views.at(b));
    desktop.clear_journal();

    open_overview(app);

    EXPECT_TRUE(app.win.overview_open) << c.name;
    EXPECT_FALSE(app.win.overview_due) << c.name;
    EXPECT_FALSE(has(page_ops(b), "snapshot 480")) << c.name;
    EXPECT_FALSE(any_page_shown()) << c.name;
    EXPECT_EQ(ready(), 1u) << c.name;

    app.settings.thumbnails = true;
    app.safe_mode = false;
    // The next pass begins by leaving the overview, which needs an active tab to bring page b back
    // into view.
    app.win.tabs.active = b;
  }
}

TEST_F(Overview, LeavingWhileTheOpeningWaitsCancelsIt) {
  open_overview(app);
  close_overview(app, std::nullopt);
  EXPECT_FALSE(app.win.overview_open);
  EXPECT_FALSE(app.win.overview_due);

  desktop.clear_journal();
  // A completion that comes in after the user has left must find nothing waiting, or it would hide
  // the page they returned to.
  finish_overview_open(app);
  EXPECT_EQ(ready(), 0u);
  EXPECT_TRUE(app.win.views.at(b).shown);
  EXPECT_TRUE(desktop.journal().empty());
}

TEST_F(Overview, LeavingShowsTheChosenTabOrTheActiveOne) {
  app.settings.thumbnails = false;  // opens at once
  for (const bool choose : {false, true}) {
    open_overview(app);
    ASSERT_FALSE(any_page_shown());
    desktop.clear_journal();
    app.win.state_dirty = false;

    // Without a choice b stays active. The second pass starts from b and names a, so it also shows
    // that the active tab changes.
    const uint64_t expected = choose ? a : b;
    close_overview(app, choose ? std::optional(a) : std::nullopt);

    EXPECT_FALSE(app.win.overview_open) << choose;
    EXPECT_EQ(app.win.tabs.active, expected) << choose;
    EXPECT_TRUE(app.win.views.at(expected).shown) << choose;
    const auto shown_ops = page_ops(expected);
    ASSERT_FALSE(shown_ops.empty()) << choose;
    // The page gets its place before anything else and the focus last, once it is in position.
    EXPECT_TRUE(shown_ops.front().starts_with("place ")) << choose;
    EXPECT_EQ(shown_ops.back(), "focus") << choose;
    EXPECT_TRUE(app.win.state_dirty) << choose;
  }
}

TEST_F(Overview, LeavingWhenNotOpenDoesNothing) {
  // The tab passed here is ignored too: b stays active although a is asked for.
  close_overview(app, a);
  EXPECT_TRUE(desktop.journal().empty());
  EXPECT_EQ(app.win.tabs.active, b);
  EXPECT_FALSE(app.win.state_dirty);
}

TEST_F(Overview, TheSnapshotOrTheTickCompletesTheOpening) {
  // The snapshot of the page arrives first.
  open_overview(app);
  on_thumbnail(app, {.image = {1}, .tab = b});
  EXPECT_EQ(ready(), 1u);
  EXPECT_FALSE(app.win.overview_due);
  // A later snapshot finds nothing waiting.
  on_thumbnail(app, {.image = {2}, .tab = b});
  EXPECT_EQ(ready(), 1u);

  // None arrives: the tick completes the opening once its wait is over.
  close_overview(app, std::nullopt);
  desktop.clear_journal();
  BrowserLoop loop;
  open_overview(app);
  // The wait is 450 ms, so a tick at 449 ms must leave the opening pending. The next one runs at
  // 449 + 120 = 569 ms and completes it.
  desktop.advance(449ms);
  loop.tick(app);
  EXPECT_EQ(ready(), 0u);
  desktop.advance(120ms);
  loop.tick(app);
  EXPECT_EQ(ready(), 1u);
  EXPECT_FALSE(app.win.overview_due);
}

TEST_F(Overview, TheOverviewCommandOpensAndLeavesIt) {
  AppCommandServices services;
  CommandEnv env{app, services, ipc::IpcSource::shell()};
  handle_command(env, ipc::cmd::Overview{.open = true, .activate = std::nullopt});
  EXPECT_TRUE(app.win.overview_open);
  // The activate field picks the tab to return to, as the second argument of close_overview does.
  handle_command(env, ipc::cmd::Overview{.open = false, .activate = a});
  EXPECT_FALSE(app.win.overview_open);
  EXPECT_EQ(app.win.tabs.active, a);
}

}  // namespace
}  // namespace orvel::win::testing
