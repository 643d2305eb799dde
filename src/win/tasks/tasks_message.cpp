/*
 * Collects what the task-manager pages show and posts it to them. tasks_json gathers the tabs of
 * all windows, the ids of the browser's own views and the side apps, has task_rows match them with
 * the last measurement, and wraps the result in one message. It only reads the state in app.tasks;
 * push_tasks sends the message, so code that changes that state calls it afterwards.
 */
#include "win/tasks/tasks_message.h"

#include <nlohmann/json.hpp>

#include "core/sideapps/side_app_list.h"
#include "win/app/page_post.h"
#include "win/app/tab_searches.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

void add_window_tabs(std::vector<TaskTab>& out, const WindowRecord& w, std::optional<uint64_t> active) {
  for (const tabs::Tab& tab : w.tabs.tabs) {
    TaskTab row = task_row_for_tab(tab, active);
    // Without a live view the row gets no frame id from here, and no renderer can be matched to
    // the tab through one.
    if (const auto view = w.views.find(tab.id); view != w.views.end()) row.frame_id = view->second.frame_id;
    out.push_back(std::move(row));
  }
}

// Safe mode is named first when both reasons hold. The text is empty exactly when tasks_available
// is true.
const char* reason(const App& app) {
  if (app.safe_mode) return "safeMode";
  if (!app.settings.tab_memory) return "disabled";
  return "";
}

}  // namespace

bool tasks_available(const App& app) {
  return app.settings.tab_memory && !app.safe_mode;
}

std::vector<TaskTab> task_tabs(const App& app) {
  std::optional<uint64_t> active;
  // One active tab is taken for the whole list, that of the newest normal window, whichever window
  // a row comes from.
  if (const WindowRecord* newest = window_record(app, newest_normal_window(app))) active = newest->tabs.active;
  std::vector<TaskTab> out;
  add_window_tabs(out, app.win, active);
  for (const WindowRecord& w : app.windows) add_window_tabs(out, w, active);
  return out;
}

// The values are page ids, not process ids: they are compared with the frame_ids of a process.
std::vector<uint32_t> ui_view_pids(const App& app) {
  std::vector<uint32_t> out;
  auto add = [&](const std::unique_ptr<platform::WebView>& view) {
    if (view) out.push_back(view->page_id());
  };
  auto add_window = [&](const WindowRecord& w) {
    add(w.shell_view);
    add(w.popup_view);
  };
  add_window(app.win);
  for (const WindowRecord& w : app.windows) add_window(w);
  add(app.side.header);
  add(app.media.mini_view);
  return out;
}

std::vector<SideEntry> side_entries(const App& app) {
  std::vector<SideEntry> out;
  for (const auto& [id, side] : app.side.views) {
    if (side.view.frame_id == 0) continue;
    const SideApp* pinned = find_side_app(app.settings.side_apps, id);
    // A view whose app is no longer in the settings goes by its id, so its process still has a
    // name.
    out.push_back({side.view.frame_id, pinned ? pinned->name : id});
  }
  return out;
}

json::Value tasks_json(const App& app) {
  const bool available = tasks_available(app);
  const std::vector<TaskTab> tabs = task_tabs(app);
  // When measuring is not allowed, the processes still held from before are ignored and the page
  // gets plain tab rows.
  const TaskTable table =
      available ? task_rows(app.tasks.processes, tabs, ui_view_pids(app), side_entries(app), app.tasks.cpu_percent)
                : task_rows({}, tabs, {}, {}, {});
  json::Value rows = json::Value::array();
  for (const TaskRow& row : table.rows) rows.push_back(task_row_json(row));
  json::Value tab_list = json::Value::array();
  for (const TaskTab& tab : tabs) tab_list.push_back(task_tab_json(tab));
  return {{"type", "tasks"},
          {"available", available},
          {"measured", available && !app.tasks.processes.empty()},
          // A measurement has answered in this run: one without processes
          // tells the page that none will come.
          {"answered", available && app.tasks.measured_once},
          {"reason", reason(app)},
          {"rows", std::move(rows)},
          {"totals", task_totals_json(table.totals)},
          {"tabs", std::move(tab_list)}};
}

void push_tasks(App& app) {
  const std::vector<uint64_t> pages = live_page_tabs(app, "tasks");
  if (pages.empty()) return;
  const json::Value message = tasks_json(app);
  for (uint64_t tab : pages) post_to_page(app, tab, message);
}

}  // namespace orvel::win
