/*
 * Turns the end, silence or answer of a page into tab flags, crash and probe records, and messages
 * to the shell and the task-manager pages. The handlers look tabs up in the current window only,
 * while the records in app.tasks are keyed by tab id and shared by all of them. An end the browser
 * causes has to be announced before on_crashed runs for it, or it would be counted as a crash.
 */
#include "win/tasks/tab_health.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/log/log.h"
#include "core/tabs/store.h"
#include "win/app/page_post.h"
#include "win/app/tick_deadline.h"
#include "win/content/view_ops.h"
#include "win/media/media_events.h"
#include "win/multiwin/window_list.h"
#include "win/tasks/measurement.h"
#include "win/tasks/tasks_message.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::tasks";
// The chrome page hears of the same hung tab at most this often.
constexpr std::chrono::seconds kHungNoticeEvery{90};

// A notice time ahead of the clock counts as just given, so nothing is due until the clock has
// passed it by 90 s.
bool notice_due(const App& app, uint64_t tab, platform::Instant now) {
  const auto last = app.tasks.hung_notices.find(tab);
  return last == app.tasks.hung_notices.end() || (last->second <= now && now - last->second >= kHungNoticeEvery);
}

}  // namespace

void on_crashed(App& app, uint64_t id) {
  const platform::Instant now = app.platform.now();
  // The page that ended was stopped and its view dropped: the tab sleeps,
  // or already has a fresh view that this end is nothing to.
  if (take_dropped_view_exit(app.tasks.crashes, id, now)) return;
  // Taken before the tab is looked up, so the announcement is used up even when the current window
  // does not hold the tab.
  const std::optional<bool> expected = take_expected_exit(app.tasks.crashes, id, now);
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (!tab) return;
  tab->crashed = true;
  tab->unresponsive = false;
  tab->loading = false;
  tab->audible = false;
  app.tasks.tab_renderer.erase(id);
  // A question the ended process never answered would otherwise be reported as a hang; without a
  // record the watch starts with a new question.
  forget_probe(app.tasks.hangs, id);
  forget_media_player(app, id);
  const bool active = app.win.tabs.active == id;
  if (reload_after_crash(app.tasks.crashes, id, expected, active, now)) {
    if (const auto view = app.win.views.find(id); view != app.win.views.end()) {
      reload_view(view->second);
      tab->loading = true;
    }
  }
  app.win.state_dirty = true;
  push_tasks(app);
}

void on_unresponsive(App& app, uint64_t id) {
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  // A repeated report for a tab already marked stops here, so it logs and measures nothing again.
  if (!tab || tab->unresponsive || tab->sleeping || tab->crashed) return;
  tab->unresponsive = true;
  log::warn(kTarget, fmt::format("tab {} không phản hồi", id));
  // The watch asks nothing more once it has reported a hang, so this question is what lets a
  // recovered page answer and clear the mark.
  if (const auto view = app.win.views.find(id); view != app.win.views.end()) probe_responsive(view->second, app.proxy);
  request_measurement(app, kUnresponsiveAge);
  app.win.state_dirty = true;
  const platform::Instant now = app.platform.now();
  if (app.win.tabs.active == id && notice_due(app, id, now)) {
    app.tasks.hung_notices[id] = now;
    post_to_shell(app, {{"type", "tabHung"}, {"id", id}});
  }
  push_tasks(app);
}

void on_responsive(App& app, uint64_t id) {
  // Marked first because next_probe_due depends on it: for a question sent at 100 s it gives 105 s
  // while unanswered, but 102 s once answered by a lively page, or 130 s by a quiet one.
  probe_answered(app.tasks.hangs, id);
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  // A page back from a hang is watched closely for a while.
  if (tab && tab->unresponsive) page_showed_life(app.tasks.hangs, id, app.platform.now());
  // The window slept until the question would have gone unanswered; it is
  // asked again sooner now.
  if (const auto again = next_probe_due(app.tasks.hangs, id)) bring_deadline_forward(app, *again);
  if (!tab || !tab->unresponsive) return;
  tab->unresponsive = false;
  log::info(kTarget, fmt::format("tab {} đã phản hồi trở lại", id));
  app.win.state_dirty = true;
  push_tasks(app);
}

void on_page_life(App& app, uint64_t id) {
  // Recorded before on_responsive, which works out the next question's time and would otherwise
  // use the 30 s interval for a page that had been quiet.
  page_showed_life(app.tasks.hangs, id, app.platform.now());
  on_responsive(app, id);
}

void on_watchdog_acted(App& app, uint32_t pid) {
  const platform::Instant now = app.platform.now();
  std::vector<uint64_t> stopped;
  // The tab-to-process map dates from the last measurement, so the tabs found are those the
  // process drew then.
  for (const auto& [tab, renderer] : app.tasks.tab_renderer)
    if (renderer == pid) stopped.push_back(tab);
  log::warn(kTarget, fmt::format("bộ canh chừng đã dừng tiến trình trang {} (tab: [{}]) vì cửa sổ bị đứng", pid,
                                 fmt::join(stopped, ", ")));
  // With the reload flag false, on_crashed leaves these tabs crashed and does not add the end to
  // their crash times.
  for (uint64_t tab : stopped) expect_exit(app.tasks.crashes, tab, false, now);
  for (uint64_t tab : stopped) {
    const uint32_t here = app.win.id;
    // The active tab and the dirty mark belong to app.win, so each tab's window is made current
    // for its turn and the earlier one is put back afterwards.
    const std::optional<uint32_t> window = window_of_tab(app, tab);
    if (!window || !switch_to_window(app, *window)) continue;
    if (app.win.tabs.active == tab) {
      // This notice goes out whatever notice_due would say, and holds back the next ordinary one
      // for the tab by 90 s.
      app.tasks.hung_notices[tab] = now;
      post_to_shell(app, {{"type", "tabHung"}, {"id", tab}, {"stoppedByOrvel", true}});
    }
    app.win.state_dirty = true;
    switch_to_window(app, here);
  }
  app.win.state_dirty = true;
}

void forget_tab_tasks(App& app, uint64_t tab) {
  // These maps are keyed by tab id, so a new per-tab record has to be erased here too or it
  // outlives its tab.
  TaskManagerState& tasks = app.tasks;
  tasks.tab_renderer.erase(tab);
  tasks.queued_stops.erase(tab);
  tasks.hung_notices.erase(tab);
  forget_probe(tasks.hangs, tab);
  forget_tab_crashes(tasks.crashes, tab);
}

}  // namespace orvel::win
