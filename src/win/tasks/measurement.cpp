#include "win/tasks/measurement.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <thread>

#include "core/crash/breadcrumbs.h"
#include "core/tabs/store.h"
#include "win/app/page_post.h"
#include "win/app/popup_layer.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/tab_records.h"
#include "win/multiwin/window_list.h"
#include "win/tasks/tab_stops.h"
#include "win/tasks/task_cpu.h"
#include "win/tasks/tasks_message.h"

namespace orvel::win {
namespace {

using std::chrono::seconds;

// A measurement that has not answered by then no longer holds others back.
constexpr seconds kInFlightFor{15};
// A crash while the first measurement of a run is taken switches measuring
// off at the next start.
constexpr uint32_t kMeasureRiskMs = 2500;
constexpr uint64_t kMiB = 1024 * 1024;

// Less than `span` has passed since `since`; a time ahead of the clock
// counts as no time passed.
bool younger_than(platform::Instant since, platform::Instant now, std::chrono::nanoseconds span) {
  return since > now || now - since < span;
}

unsigned processor_count() {
  return std::max(std::thread::hardware_concurrency(), 1u);
}

// Each renderer's memory shared out among the tabs it draws, in MiB, at
// least 1; the figures go to the tabs of every window, and sleeping tabs
// use none.
void share_out_memory(App& app, const std::vector<ProcessInfo>& processes, const std::vector<TaskTab>& tabs) {
  std::map<uint64_t, uint32_t> figures;
  for (const ProcessInfo& p : processes) {
    if (p.kind != "renderer") continue;
    const std::vector<size_t> shown = renderer_tabs(p, tabs);
    if (shown.empty()) continue;
    const uint64_t mib = std::max<uint64_t>(1, p.memory / shown.size() / kMiB);
    for (size_t i : shown) figures[tabs[i].id] = static_cast<uint32_t>(std::min<uint64_t>(mib, UINT32_MAX));
  }
  auto apply = [&](WindowRecord& w) {
    for (tabs::Tab& tab : w.tabs.tabs) {
      const auto figure = figures.find(tab.id);
      const uint32_t now_mb = tab.sleeping ? 0 : figure != figures.end() ? figure->second : tab.memory_mb;
      if (now_mb == tab.memory_mb) continue;
      tab.memory_mb = now_mb;
      w.state_dirty = true;
    }
  };
  apply(app.win);
  for (WindowRecord& w : app.windows) apply(w);
}

std::map<uint64_t, uint32_t> renderers_of_tabs(const std::vector<ProcessInfo>& processes,
                                               const std::vector<TaskTab>& tabs) {
  std::map<uint64_t, uint32_t> out;
  for (const ProcessInfo& p : processes) {
    if (p.kind != "renderer") continue;
    for (size_t i : renderer_tabs(p, tabs)) out[tabs[i].id] = p.pid;
  }
  return out;
}

void refresh_preview_card(App& app) {
  if (!app.win.popup || app.win.popup->kind != "preview" || !app.win.popup_tab) return;
  json::Value card = tab_ui_json(app, *app.win.popup_tab);
  if (!card.is_null()) update_popup(app, std::move(card));
}

}  // namespace

bool request_measurement(App& app, std::chrono::nanoseconds max_age) {
  TaskManagerState& tasks = app.tasks;
  if (!app.settings.tab_memory || app.safe_mode) return false;
  const platform::Instant now = app.platform.now();
  if (tasks.in_flight_since && younger_than(*tasks.in_flight_since, now, kInFlightFor)) return true;
  if (tasks.requested_at) {
    // A clock that seems to run backwards has let no time pass.
    const auto since = *tasks.requested_at > now ? platform::Clock::duration::zero() : now - *tasks.requested_at;
    if (since < max_age) return false;
  }
  if (!tasks.measured_once) mark_doing(app, "memory", kMeasureRiskMs);
  crash::add_breadcrumb("đo tiến trình");
  tasks.requested_at = now;
  tasks.in_flight_since = now;
  // Reading the figures takes a few milliseconds: the answer comes at once.
  (void)send_app_event(
      app.proxy,
      AppEvent::Memory{.rows = std::make_shared<const std::vector<ProcessInfo>>(app.platform.measure_processes())});
  return true;
}

void request_tasks(App& app, std::optional<uint64_t> page) {
  if (request_measurement(app, kTasksRequestAge)) return;
  if (page)
    post_to_page(app, *page, tasks_json(app));
  else
    push_tasks(app);
}

void on_memory(App& app, const std::vector<ProcessInfo>& processes) {
  TaskManagerState& tasks = app.tasks;
  const platform::Instant now = app.platform.now();
  tasks.in_flight_since.reset();
  tasks.measured_once = true;
  tasks.measured_at = now;

  const std::vector<TaskTab> tabs = task_tabs(app);
  CpuFigures cpu = cpu_figures(processes, tasks.cpu_samples, tasks.cpu_percent, now, processor_count());
  tasks.cpu_samples = std::move(cpu.samples);
  tasks.cpu_percent = std::move(cpu.percent);
  share_out_memory(app, processes, tabs);
  tasks.tab_renderer = renderers_of_tabs(processes, tabs);
  tasks.processes = processes;

  for (const auto& [tab, stop] : std::exchange(tasks.queued_stops, {}))
    stop_tab_page_where_it_is(app, tab, stop.reload);
  refresh_preview_card(app);
  push_tasks(app);
}

}  // namespace orvel::win
