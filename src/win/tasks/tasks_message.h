#pragma once

// What the task-manager pages are sent: every tab of every window with,
// when measuring is allowed, the processes of the last measurement.

#include <cstdint>
#include <vector>

#include "core/json/value.h"
#include "win/app/app.h"
#include "win/app/task_tab_row.h"
#include "win/tasks/task_rows.h"

namespace orvel::win {

// Measuring is allowed: the setting is on and the browser is not in safe
// mode.
bool tasks_available(const App& app);

// The tabs of the active window in display order, then those of each
// parked window.
std::vector<TaskTab> task_tabs(const App& app);

// The frame ids under which a measurement knows the browser's own views
// (chrome pages, popup layers, the side panel's header, the mini player).
std::vector<uint32_t> ui_view_pids(const App& app);

// The side panel's app views that a measurement knows, with their names.
std::vector<SideEntry> side_entries(const App& app);

// {type:"tasks", available, measured, answered, reason, rows, totals, tabs}.
json::Value tasks_json(const App& app);

// The message to every open task-manager page, built once; nothing when
// none is open.
void push_tasks(App& app);

}  // namespace orvel::win
