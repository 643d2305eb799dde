#pragma once

// The lines of the task-manager page: one per process of a measurement,
// matched to the tabs it renders, and one for every tab no process stands
// for; and the totals above them. Pure: the caller gathers the records.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json/value.h"
#include "core/tasks/process_info.h"
#include "win/app/task_tab_row.h"

namespace orvel::win {

struct TaskRow {
  std::string key{};    // "p{pid}" for a process, "t{id}" for a tab without one
  std::string group{};  // "tabs" or "browser"
  std::string kind{};   // "tab", "sleeping", "embed", "orvel", "ui", "side", "browser", "gpu", …
  uint32_t pid = 0;
  std::string title{};
  std::string detail{};
  uint64_t memory = 0;         // bytes
  std::optional<float> cpu{};  // percent of all processors; none: no figure measured at all
  std::vector<uint64_t> tabs{};
  std::string status{};  // "", "sleeping", "unresponsive" or "crashed"
  bool can_end = false;
  bool operator==(const TaskRow&) const = default;
};

struct TaskTotals {
  uint64_t memory = 0;
  std::optional<float> cpu{};  // at most 100
  uint64_t processes = 0;
  uint64_t tabs = 0;
  bool operator==(const TaskTotals&) const = default;
};

// A side-panel app view the measurement knows by its frame id.
struct SideEntry {
  uint32_t frame_id = 0;
  std::string name{};
};

struct TaskTable {
  std::vector<TaskRow> rows{};  // the tabs' section first, then the browser's
  TaskTotals totals{};
};

// `ui_ids`: the frame ids of the browser's own views; `cpu`: the figure of
// each pid, empty when the measurement gave none.
TaskTable task_rows(const std::vector<ProcessInfo>& processes, const std::vector<TaskTab>& tabs,
                    const std::vector<uint32_t>& ui_ids, const std::vector<SideEntry>& side,
                    const std::map<uint32_t, float>& cpu);

// The indexes of the tabs a renderer shows as whole pages, in tab order.
std::vector<size_t> renderer_tabs(const ProcessInfo& process, const std::vector<TaskTab>& tabs);

// The tab's title, else its host, else "Thẻ mới".
std::string task_row_title(const TaskTab& tab);

// The page renderer `pid` names in the list: none for pid 0, the browser's
// own process (`own_pid`) or an empty list; else the first "renderer" of
// that pid that draws none of the browser's own views.
std::optional<ProcessInfo> find_page_renderer(const std::vector<ProcessInfo>& processes,
                                              const std::vector<uint32_t>& ui_ids, uint32_t pid, uint32_t own_pid);

json::Value task_row_json(const TaskRow& row);
json::Value task_totals_json(const TaskTotals& totals);
json::Value task_tab_json(const TaskTab& tab);

}  // namespace orvel::win
