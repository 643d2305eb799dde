#include "win/tasks/tab_stops.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "core/log/log.h"
#include "core/tabs/store.h"
#include "win/app/split_layout.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/tick_deadline.h"
#include "win/content/view_ops.h"
#include "win/multiwin/window_list.h"
#include "win/tasks/measurement.h"
#include "win/tasks/task_rows.h"
#include "win/tasks/tasks_message.h"

namespace orvel::win {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::string_view kTarget = "orvel_browser::win::tasks";
// Figures this fresh still say which process draws the tab.
constexpr seconds kFreshForStop{4};
constexpr seconds kFreshForEnd{15};
// A queued stop is looked at again this soon, in case no answer comes.
constexpr milliseconds kQueuedStopWake{2100};

bool measured_within(const App& app, std::chrono::nanoseconds span) {
  const auto& at = app.tasks.measured_at;
  const platform::Instant now = app.platform.now();
  return at && (*at > now || now - *at < span);
}

uint32_t own_pid() {
  return static_cast<uint32_t>(::getpid());
}

// The tabs the process draws keep their page's end as the browser's own
// doing: they show as stopped and wait to be loaded again by hand.
void end_page_process(App& app, uint32_t pid) {
  TaskManagerState& tasks = app.tasks;
  const platform::Instant now = app.platform.now();
  std::vector<uint64_t> tabs;
  for (const auto& [tab, renderer] : tasks.tab_renderer)
    if (renderer == pid) tabs.push_back(tab);
  for (uint64_t tab : tabs) expect_exit(tasks.crashes, tab, false, now);
  if (Status ended = app.platform.end_web_process(pid); !ended) {
    log::warn(kTarget, fmt::format("không dừng được tiến trình trang {}", pid));
    log::info(kTarget, ended.message());
    for (uint64_t tab : tabs) tasks.crashes.expected_exits.erase(tab);
    return;
  }
  log::info(kTarget, fmt::format("đã dừng tiến trình trang {} (tab: [{}])", pid, fmt::join(tabs, ", ")));
}

}  // namespace

void stop_tab(App& app, uint64_t tab, bool reload) {
  if (!app.win.views.contains(tab)) {
    if (reload) activate_tab(app, tab);
    return;
  }
  if (measured_within(app, kFreshForStop) || !request_measurement(app, std::chrono::nanoseconds::zero())) {
    stop_tab_page(app, tab, reload);
    return;
  }
  const platform::Instant now = app.platform.now();
  app.tasks.queued_stops[tab] = {.reload = reload, .queued = now};
  bring_deadline_forward(app, now + kQueuedStopWake);
}

void stop_tab_page(App& app, uint64_t id, bool reload) {
  TaskManagerState& tasks = app.tasks;
  tasks.queued_stops.erase(id);
  const auto found = app.win.views.find(id);
  if (found == app.win.views.end()) return;
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  // A tab on screen would leave its place blank: it wakes at once.
  reload = reload || app.win.tabs.active == id || is_shown_pane(app, id);
  // Read first: a view whose process ended has no address left.
  const std::string current = current_view_url(*found->second.view);
  if (tab && !tab->crashed) {
    log::warn(kTarget, fmt::format("dừng tab {}: kết thúc tiến trình trang", id));
    // Announced first: the engine may report the end before it returns,
    // and by the time that is handled the view is gone.
    expect_dropped_view_exit(tasks.crashes, id, app.platform.now());
    end_view_process(found->second);
  } else {
    log::warn(kTarget, fmt::format("dừng tab {}: không biết tiến trình, đóng khung trang", id));
  }
  drop_view_to_sleep(app, id, current);
  if (tab) {
    tab->crashed = false;
    tab->unresponsive = false;
  }
  tasks.tab_renderer.erase(id);
  forget_probe(tasks.hangs, id);
  if (reload) activate_tab(app, id);
  push_tasks(app);
}

void stop_tab_page_where_it_is(App& app, uint64_t tab, bool reload) {
  const uint32_t here = app.win.id;
  const std::optional<uint32_t> window = window_of_tab(app, tab);
  if (!window || !switch_to_window(app, *window)) return;
  stop_tab_page(app, tab, reload);
  switch_to_window(app, here);
}

void end_task_process(App& app, uint32_t pid) {
  TaskManagerState& tasks = app.tasks;
  if (measured_within(app, kFreshForEnd)) {
    if (const std::optional<ProcessInfo> renderer =
            find_page_renderer(tasks.processes, ui_view_pids(app), pid, own_pid())) {
      end_page_process(app, pid);
      std::erase(tasks.processes, *renderer);
      push_tasks(app);
      return;
    }
  }
  log::warn(kTarget, fmt::format("từ chối dừng tiến trình {}: không phải tiến trình trang đang chạy", pid));
}

}  // namespace orvel::win
