/*
 * Turns the processes of a measurement and the tab records into sorted rows with totals, and turns
 * those records into JSON. task_rows hands every process to a Builder, which files it as a line of
 * the tabs' section or of the browser's section. Renderers that show whole pages tick off their
 * tabs in shown_, and finish() gives each tab left over a row of its own before it sorts and joins
 * the two sections. So finish() has to come after the last add(), and only once, since it moves
 * the collected rows out.
 */
#include "win/tasks/task_rows.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/text/utf8.h"

namespace orvel::win {
namespace {

// An embed row names this many different hosts and counts the rest: a, b, a, c, d, e reads "a, b,
// c +2".
constexpr size_t kEmbedHostsNamed = 3;

bool has(const std::vector<uint32_t>& ids, uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// What each process kind other than a renderer is listed as, and where.
struct KindRow {
  // These views point at the string literals of row_of_kind, so they stay valid after it returns;
  // text built at run time would dangle here.
  std::string_view kind;
  std::string_view title;
  std::string_view detail;
  int order;
};

// The orders skip 1, 2, 6 and 7, which the constants below give to renderers. A kind not named
// here is still listed, last of all with order 8.
KindRow row_of_kind(std::string_view kind) {
  if (kind == "orvel") return {"orvel", "Orvel", "Cửa sổ, điều khiển các thẻ, chặn quảng cáo", 0};
  if (kind == "browser") return {"browser", "Nhân trình duyệt", "WebKitGTK — điều phối mọi trang", 3};
  if (kind == "gpu") return {"gpu", "Đồ hoạ (GPU)", "Vẽ trang, video và hiệu ứng", 4};
  if (kind == "utility") return {"utility", "Dịch vụ nền", "Mạng, âm thanh, lưu trữ…", 5};
  return {"other", "Tiến trình khác", "", 8};
}

constexpr int kUiOrder = 1;
constexpr int kSideOrder = 2;
constexpr int kAuxOrder = 6;
constexpr int kSpareOrder = 7;

// A line of the tabs' section with the place it sorts at: its tab's index,
// the tab's own line before its embedded frames'.
struct TabLine {
  TaskRow row;
  size_t position = 0;
  bool embed = false;
};

struct ProcessLine {
  TaskRow row;
  int order = 0;
};

class Builder {
 public:
  Builder(const std::vector<TaskTab>& tabs, const std::vector<uint32_t>& ui_ids, const std::vector<SideEntry>& side,
          const std::map<uint32_t, float>& cpu)
      : tabs_(tabs), ui_ids_(ui_ids), side_(side), cpu_(cpu), shown_(tabs.size(), false) {}

  // Takes the processes in measurement order; that order decides the numbers of the utility rows
  // and breaks ties when finish() sorts.
  void add(const ProcessInfo& p) {
    if (p.kind == "renderer") {
      add_renderer(p);
      return;
    }
    const KindRow kind = row_of_kind(p.kind);
    TaskRow row = process_row(p, kind.kind, kind.title, kind.detail, false);
    // The count goes up before it is printed, so the first utility process is number 1, and a lone
    // one is numbered too.
    if (p.kind == "utility") row.title = fmt::format("{} {}", kind.title, ++utilities_);
    processes_.push_back({std::move(row), kind.order});
  }

  std::vector<TaskRow> finish() {
    // Only add_tabs_renderer sets shown_. A tab that has nothing but an embed row therefore still
    // gets its own line here, under which the embed row then sorts.
    for (size_t i = 0; i < tabs_.size(); ++i)
      if (!shown_[i]) lines_.push_back({tab_row(tabs_[i]), i, false});
    // With tabs 0 and 3 in one process and an embed in tab 3, the order is the shared row at 0,
    // then tabs 1 and 2, then the embed at 3. Several embeds of one tab keep their measurement
    // order because the sort is stable.
    std::stable_sort(lines_.begin(), lines_.end(), [](const TabLine& a, const TabLine& b) {
      return a.position != b.position ? a.position < b.position : !a.embed && b.embed;
    });
    std::stable_sort(processes_.begin(), processes_.end(),
                     [](const ProcessLine& a, const ProcessLine& b) { return a.order < b.order; });
    std::vector<TaskRow> rows;
    for (TabLine& line : lines_) rows.push_back(std::move(line.row));
    for (ProcessLine& line : processes_) rows.push_back(std::move(line.row));
    return rows;
  }

 private:
  // can_end only marks the row for the page; end_task_process makes its own check through
  // find_page_renderer before it ends anything.
  TaskRow process_row(const ProcessInfo& p, std::string_view kind, std::string_view title, std::string_view detail,
                      bool can_end) const {
    TaskRow row{.key = fmt::format("p{}", p.pid),
                .group = "browser",
                .kind = std::string(kind),
                .pid = p.pid,
                .title = std::string(title),
                .detail = std::string(detail),
                .memory = p.memory,
                .can_end = can_end};
    // An empty map means nothing has a figure yet, as after a first measurement, and cpu stays
    // unset. Once some process has a figure, one without is shown as 0, for example a process that
    // has just started.
    if (!cpu_.empty()) {
      const auto found = cpu_.find(p.pid);
      row.cpu = found == cpu_.end() ? 0.0f : found->second;
    }
    return row;
  }

  // The first match wins, so the order of the tests matters: a renderer that shows a whole tab and
  // also holds embedded frames of another page gets just the tab row. A process with no frames at
  // all counts as spare; one whose frames match nothing known falls through to the last case.
  void add_renderer(const ProcessInfo& p) {
    if (const std::vector<size_t> shown = renderer_tabs(p, tabs_); !shown.empty()) {
      add_tabs_renderer(p, shown);
    } else if (std::any_of(p.frame_ids.begin(), p.frame_ids.end(), [&](uint32_t id) { return has(ui_ids_, id); })) {
      processes_.push_back(
          {process_row(p, "ui", "Giao diện Orvel", "Thanh tab, thanh địa chỉ, menu", false), kUiOrder});
    } else if (std::string names = side_names(p); !names.empty()) {
      processes_.push_back(
          {process_row(p, "side", "Thanh bên: " + names, "Ứng dụng ghim cạnh trang", true), kSideOrder});
    } else if (std::optional<size_t> host_tab = embedding_tab(p)) {
      lines_.push_back({embed_row(p, tabs_[*host_tab]), *host_tab, true});
    } else if (p.frame_ids.empty() && p.child_frames.empty()) {
      processes_.push_back(
          {process_row(p, "spare", "Tiến trình nền", "Tiện ích chạy nền, hoặc dự phòng cho thẻ mở sau", true),
           kSpareOrder});
    } else {
      processes_.push_back(
          {process_row(p, "aux", "Trang phụ", "Bảng của tiện ích, công cụ nhà phát triển…", true), kAuxOrder});
    }
  }

  // The caller has made sure that shown is not empty. Its indexes ascend, so the row takes its
  // title and its sorting place from the leftmost tab of the process, while row.tabs lists them
  // all.
  void add_tabs_renderer(const ProcessInfo& p, const std::vector<size_t>& shown) {
    const TaskTab& first = tabs_[shown.front()];
    const std::string detail =
        shown.size() == 1 ? first.host : fmt::format("{} thẻ dùng chung một tiến trình", shown.size());
    TaskRow row = process_row(p, "tab", task_row_title(first), detail, true);
    row.group = "tabs";
    bool unresponsive = false, crashed = false;
    for (size_t i : shown) {
      row.tabs.push_back(tabs_[i].id);
      unresponsive |= tabs_[i].unresponsive;
      crashed |= tabs_[i].crashed;
      shown_[i] = true;
    }
    // One affected tab marks the whole shared row, and a hang outranks a crash.
    row.status = unresponsive ? "unresponsive" : crashed ? "crashed" : "";
    lines_.push_back({std::move(row), shown.front(), false});
  }

  // The names of the side apps the process draws, in entry order.
  std::string side_names(const ProcessInfo& p) const {
    std::string names;
    for (const SideEntry& entry : side_)
      if (has(p.frame_ids, entry.frame_id)) names += (names.empty() ? "" : ", ") + entry.name;
    return names;
  }

  // The tab whose page holds the first of the process's embedded frames
  // that sits in a known page.
  std::optional<size_t> embedding_tab(const ProcessInfo& p) const {
    for (const ChildFrame& frame : p.child_frames) {
      // Zero stands for no frame, as in renderer_tabs. Comparing it would tie the process to the
      // first tab that has no frame id.
      if (frame.top_frame_id == 0) continue;
      for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].frame_id == frame.top_frame_id) return i;
    }
    return std::nullopt;
  }

  TaskRow embed_row(const ProcessInfo& p, const TaskTab& tab) const {
    // The views point into p.child_frames, which outlives this call, so the hosts are compared
    // without being copied.
    std::vector<std::string_view> hosts;
    for (const ChildFrame& frame : p.child_frames)
      if (!frame.host.empty() && std::find(hosts.begin(), hosts.end(), frame.host) == hosts.end())
        hosts.push_back(frame.host);
    std::string title = "Khung nhúng";
    if (!hosts.empty()) {
      const size_t named = std::min(hosts.size(), kEmbedHostsNamed);
      title += fmt::format(": {}", fmt::join(hosts.begin(), hosts.begin() + static_cast<std::ptrdiff_t>(named), ", "));
      if (hosts.size() > named) title += fmt::format(" +{}", hosts.size() - named);
    }
    TaskRow row = process_row(p, "embed", title, fmt::format("trong thẻ “{}”", task_row_title(tab)), true);
    row.group = "tabs";
    row.tabs = {tab.id};
    return row;
  }

  // A row without a process: pid and memory stay 0, cpu stays unset and can_end stays false. The
  // key uses the tab id with a "t", so it cannot clash with the "p" keys of processes. Sleeping
  // outranks the other two states.
  static TaskRow tab_row(const TaskTab& tab) {
    return {.key = fmt::format("t{}", tab.id),
            .group = "tabs",
            .kind = tab.sleeping ? "sleeping" : "tab",
            .title = task_row_title(tab),
            .detail = tab.sleeping ? "Đang ngủ — không dùng bộ nhớ" : tab.host,
            .tabs = {tab.id},
            .status = tab.sleeping       ? "sleeping"
                      : tab.unresponsive ? "unresponsive"
                      : tab.crashed      ? "crashed"
                                         : ""};
  }

  // References to the arguments of task_rows, so a Builder must not outlive that call.
  const std::vector<TaskTab>& tabs_;
  const std::vector<uint32_t>& ui_ids_;
  const std::vector<SideEntry>& side_;
  const std::map<uint32_t, float>& cpu_;
  std::vector<bool> shown_;
  std::vector<TabLine> lines_;
  std::vector<ProcessLine> processes_;
  uint32_t utilities_ = 0;
};

// Adds up figures of the listed processes only. The sum is capped because a figure kept from an
// earlier measurement covers a different span, so that 70 and 45 would otherwise show as 115 %.
TaskTotals totals_of(const std::vector<ProcessInfo>& processes, size_t tabs, const std::map<uint32_t, float>& cpu) {
  TaskTotals totals{.processes = processes.size(), .tabs = tabs};
  float sum = 0;
  for (const ProcessInfo& p : processes) {
    totals.memory += p.memory;
    if (const auto found = cpu.find(p.pid); found != cpu.end()) sum += found->second;
  }
  if (!cpu.empty()) totals.cpu = std::min(sum, 100.0f);
  return totals;
}

json::Value figure_json(const std::optional<float>& cpu) {
  // JSON has no NaN or infinity, so such a figure goes out as null, just like a missing one.
  if (!cpu || !std::isfinite(*cpu)) return nullptr;
  return *cpu;
}

}  // namespace

TaskTable task_rows(const std::vector<ProcessInfo>& processes, const std::vector<TaskTab>& tabs,
                    const std::vector<uint32_t>& ui_ids, const std::vector<SideEntry>& side,
                    const std::map<uint32_t, float>& cpu) {
  Builder builder(tabs, ui_ids, side, cpu);
  for (const ProcessInfo& p : processes) builder.add(p);
  return {.rows = builder.finish(), .totals = totals_of(processes, tabs.size(), cpu)};
}

std::vector<size_t> renderer_tabs(const ProcessInfo& process, const std::vector<TaskTab>& tabs) {
  std::vector<size_t> shown;
  // Tabs with frame id 0 are left out, as they have no page to look for.
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].frame_id != 0 && has(process.frame_ids, tabs[i].frame_id)) shown.push_back(i);
  return shown;
}

std::string task_row_title(const TaskTab& tab) {
  if (!text::is_blank(tab.title)) return tab.title;
  if (!tab.host.empty()) return tab.host;
  return "Thẻ mới";
}

// Returns a copy, which lets end_task_process pass it to std::erase on the same list without
// referring to an element that is being moved or removed.
std::optional<ProcessInfo> find_page_renderer(const std::vector<ProcessInfo>& processes,
                                              const std::vector<uint32_t>& ui_ids, uint32_t pid, uint32_t own_pid) {
  // Rows of tabs without a process carry pid 0, so a request made from one of them finds nothing.
  if (pid == 0 || pid == own_pid) return std::nullopt;
  for (const ProcessInfo& p : processes) {
    if (p.pid != pid || p.kind != "renderer") continue;
    // Ending a process takes down everything it draws, so one that also draws a view of the
    // browser's own is passed over.
    if (std::none_of(p.frame_ids.begin(), p.frame_ids.end(), [&](uint32_t id) { return has(ui_ids, id); })) return p;
  }
  return std::nullopt;
}

json::Value task_row_json(const TaskRow& row) {
  return {{"key", row.key},     {"group", row.group},   {"kind", row.kind},     {"pid", row.pid},
          {"title", row.title}, {"detail", row.detail}, {"memory", row.memory}, {"cpu", figure_json(row.cpu)},
          {"tabs", row.tabs},   {"status", row.status}, {"canEnd", row.can_end}};
}

json::Value task_totals_json(const TaskTotals& totals) {
  return {{"memory", totals.memory},
          {"cpu", figure_json(totals.cpu)},
          {"processes", totals.processes},
          {"tabs", totals.tabs}};
}

// frame_id is not sent, as it serves only to match tabs with processes. A missing favicon is sent
// as null, so the key is present either way.
json::Value task_tab_json(const TaskTab& tab) {
  return {{"id", tab.id},
          {"title", tab.title},
          {"host", tab.host},
          {"favicon", tab.favicon ? json::Value(*tab.favicon) : json::Value(nullptr)},
          {"active", tab.active},
          {"sleeping", tab.sleeping},
          {"unresponsive", tab.unresponsive},
          {"crashed", tab.crashed},
          {"audible", tab.audible},
          {"incognito", tab.incognito},
          {"internal", tab.internal}};
}

}  // namespace orvel::win
