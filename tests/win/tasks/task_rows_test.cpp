/*
 * Builds tabs and processes by hand and checks the task manager's table made from them: which rows
 * appear, their order, texts and totals. A tab is matched to a renderer through its frame id; a
 * tab without one gets a row keyed "t" and its id, while process rows are keyed "p" and the pid.
 * Later tests cover the search for a renderer by pid, the JSON of rows and tabs, and the processor
 * figures, which are computed from two samples and handed to the table as percentages by pid. All
 * inputs are plain values, so no real process is measured.
 */
#include "win/tasks/task_rows.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "win/tasks/task_cpu.h"

namespace orvel::win {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kMiB = 1024 * 1024;

// `frame` ties the tab to the renderer whose `frame_ids` contains the same number; tests without
// processes can leave it at 0.
TaskTab tab(uint64_t id, std::string title, uint32_t frame = 0, std::string host = "site.test") {
  return {.id = id, .title = std::move(title), .host = std::move(host), .frame_id = frame};
}

// Each process weighs 100 MiB unless told otherwise, so a memory total can be checked as the
// number of processes times that.
ProcessInfo process(uint32_t pid, std::string kind, std::vector<uint32_t> frames = {},
                    std::vector<ChildFrame> children = {}, uint64_t memory = 100 * kMiB) {
  return {.pid = pid,
          .kind = std::move(kind),
          .memory = memory,
          .frame_ids = std::move(frames),
          .child_frames = std::move(children)};
}

// The rows as "key kind title | detail | status".
std::vector<std::string> lines(const TaskTable& table) {
  // Keeps the table's order, so comparing the result checks the sorting as well as the texts. Pid,
  // memory, processor share and `can_end` are not included and need checks of their own.
  std::vector<std::string> out;
  for (const TaskRow& r : table.rows)
    out.push_back(r.key + " " + r.kind + " " + r.title + " | " + r.detail + " | " + r.status);
  return out;
}

TEST(TaskRows, WithoutProcessesEveryTabHasItsOwnRowAndNoFigures) {
  TaskTab asleep = tab(3, "Ngủ");
  asleep.sleeping = true;
  asleep.crashed = true;  // a sleeping tab is listed as sleeping whatever else
  TaskTab crashed = tab(4, "Hỏng");
  crashed.crashed = true;
  // Marked both hung and crashed: the expected status is "unresponsive", which outranks "crashed".
  TaskTab hung = tab(5, "Treo");
  hung.unresponsive = true;
  hung.crashed = true;
  const std::vector<TaskTab> tabs = {
      tab(1, "Trang A"),    tab(2, "   ", 0, ""), asleep, crashed, hung, tab(6, " \t", 0, "example.org"),
      tab(7, " Có lề ", 0),
  };
  // A title of nothing but blanks is replaced by the host, as for tab 6, and by "Thẻ mới" when the
  // host is empty too, as for tab 2. Tab 7 has real text, so its outer spaces stay.
  const TaskTable table = task_rows({}, tabs, {}, {}, {});
  EXPECT_EQ(lines(table), (std::vector<std::string>{
                              "t1 tab Trang A | site.test | ",
                              "t2 tab Thẻ mới |  | ",
                              "t3 sleeping Ngủ | Đang ngủ — không dùng bộ nhớ | sleeping",
                              "t4 tab Hỏng | site.test | crashed",
                              "t5 tab Treo | site.test | unresponsive",
                              "t6 tab example.org | example.org | ",
                              "t7 tab  Có lề  | site.test | ",
                          }));
  // With no process behind a row there is nothing to measure or end: pid and memory are 0, and the
  // processor share is absent rather than 0.
  for (const TaskRow& r : table.rows) {
    EXPECT_EQ(r.group, "tabs") << r.key;
    EXPECT_EQ(r.pid, 0u) << r.key;
    EXPECT_EQ(r.memory, 0u) << r.key;
    EXPECT_EQ(r.cpu, std::nullopt) << r.key;
    EXPECT_FALSE(r.can_end) << r.key;
    EXPECT_EQ(r.tabs.size(), 1u) << r.key;
  }
  // The sleeping tab counts among the seven.
  EXPECT_EQ(table.totals, (TaskTotals{.memory = 0, .cpu = std::nullopt, .processes = 0, .tabs = 7}));
}

TEST(TaskRows, EachProcessKindHasItsLineAndPlace) {
  const std::vector<TaskTab> tabs = {tab(1, "Một", 11), tab(2, "Hai", 12), tab(3, "Ba", 13)};
  // Listed out of order on purpose, since the table sorts by kind: tabs, Orvel itself, its
  // interface, side apps, browser, GPU, utilities, auxiliary pages, spares, then the rest. Tab
  // rows follow the order of the tabs and not of the pids, so 61 comes before 53. Utilities are
  // numbered in the order they are met.
  const std::vector<ProcessInfo> processes = {
      process(50, "utility"),
      process(51, "gpu"),
      process(52, "renderer", {99}),      // draws a frame nobody knows
      process(53, "renderer", {12, 13}),  // two tabs
      process(54, "renderer", {}),        // nothing at all
      process(55, "renderer", {21}),      // a side app
      process(56, "utility"),
      process(57, "browser"),
      process(58, "renderer", {31}),  // the chrome page
      process(59, "crashpad"),
      process(60, "orvel"),
      process(61, "renderer", {11}),
      process(62, "renderer", {22, 21}),  // both side apps
      process(63, "utility"),
      process(64, "renderer", {}, {{.top_frame_id = 77, .host = "x.test"}}),  // embedded in no known page
  };
  // Names are joined in the order of this list: process 62 has the frames as 22, 21 and still
  // reads "Nhạc, Thư".
  const std::vector<SideEntry> side = {{.frame_id = 21, .name = "Nhạc"}, {.frame_id = 22, .name = "Thư"}};
  // Interface frame 32 is drawn by none of the processes and adds no row.
  const TaskTable table = task_rows(processes, tabs, {31, 32}, side, {});
  EXPECT_EQ(lines(table), (std::vector<std::string>{
                              "p61 tab Một | site.test | ",
                              "p53 tab Hai | 2 thẻ dùng chung một tiến trình | ",
                              "p60 orvel Orvel | Cửa sổ, điều khiển các thẻ, chặn quảng cáo | ",
                              "p58 ui Giao diện Orvel | Thanh tab, thanh địa chỉ, menu | ",
                              "p55 side Thanh bên: Nhạc | Ứng dụng ghim cạnh trang | ",
                              "p62 side Thanh bên: Nhạc, Thư | Ứng dụng ghim cạnh trang | ",
                              "p57 browser Nhân trình duyệt | WebKitGTK — điều phối mọi trang | ",
                              "p51 gpu Đồ hoạ (GPU) | Vẽ trang, video và hiệu ứng | ",
                              "p50 utility Dịch vụ nền 1 | Mạng, âm thanh, lưu trữ… | ",
                              "p56 utility Dịch vụ nền 2 | Mạng, âm thanh, lưu trữ… | ",
                              "p63 utility Dịch vụ nền 3 | Mạng, âm thanh, lưu trữ… | ",
                              "p52 aux Trang phụ | Bảng của tiện ích, công cụ nhà phát triển… | ",
                              "p64 aux Trang phụ | Bảng của tiện ích, công cụ nhà phát triển… | ",
                              "p54 spare Tiến trình nền | Tiện ích chạy nền, hoặc dự phòng cho thẻ mở sau | ",
                              "p59 other Tiến trình khác |  | ",
                          }));
  // Returns a copy of the row. The key must be in the table, because the search result is
  // dereferenced without a check.
  const auto row = [&](std::string_view key) {
    return *std::find_if(table.rows.begin(), table.rows.end(), [&](const TaskRow& r) { return r.key == key; });
  };
  EXPECT_EQ(row("p53").tabs, (std::vector<uint64_t>{2, 3}));
  EXPECT_EQ(row("p53").group, "tabs");
  EXPECT_EQ(row("p61").pid, 61u);
  EXPECT_EQ(row("p61").memory, 100 * kMiB);
  // Pages, side apps and spare processes may be ended; the browser's own
  // parts may not.
  for (const char* key : {"p61", "p53", "p55", "p52", "p54", "p64"}) EXPECT_TRUE(row(key).can_end) << key;
  for (const char* key : {"p60", "p58", "p57", "p51", "p50", "p59"}) EXPECT_FALSE(row(key).can_end) << key;
  // Every process is counted in the totals, also those that draw no tab.
  EXPECT_EQ(table.totals.processes, processes.size());
  EXPECT_EQ(table.totals.memory, processes.size() * 100 * kMiB);
  EXPECT_EQ(table.totals.tabs, 3u);
}

TEST(TaskRows, ASharedRendererShowsTheWorstStateOfItsTabs) {
  struct Case {
    bool unresponsive_a, crashed_b;
    const char* status;
  };
  // The two states sit on different tabs, so the row has to look at both: a hung tab A wins over a
  // crashed tab B.
  const Case cases[] = {{false, false, ""}, {false, true, "crashed"}, {true, true, "unresponsive"}};
  for (const Case& c : cases) {
    std::vector<TaskTab> tabs = {tab(1, "A", 11), tab(2, "B", 12)};
    tabs[0].unresponsive = c.unresponsive_a;
    tabs[1].crashed = c.crashed_b;
    // The frames come in reverse, yet the title is A: the order of the tabs decides, not that of
    // the frames.
    const TaskTable table = task_rows({process(9, "renderer", {12, 11})}, tabs, {}, {}, {});
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].status, c.status);
    EXPECT_EQ(table.rows[0].title, "A");
  }
}

TEST(TaskRows, EmbeddedFramesFollowTheirTabsRow) {
  struct Case {
    std::vector<std::string> hosts;
    const char* title;
  };
  // Up to three different hosts are named and the remainder is counted: a, b, a, c, d has four,
  // hence "+1". Empty hosts are skipped, "a" and "A" count as different, and with no host left the
  // title stands bare.
  const Case cases[] = {
      {{"a", "b", "a", "c", "d"}, "Khung nhúng: a, b, c +1"},
      {{"a", "b", "c"}, "Khung nhúng: a, b, c"},
      {{"", "a", "A", "a"}, "Khung nhúng: a, A"},
      {{"", ""}, "Khung nhúng"},
  };
  for (const Case& c : cases) {
    std::vector<ChildFrame> children;
    for (const std::string& h : c.hosts) children.push_back({.top_frame_id = 12, .host = h});
    // The first frame sits in a page nobody knows; the next names tab 2.
    children.insert(children.begin(), {.top_frame_id = 0, .host = ""});
    // Tab 2 has no title, so its host stands in, both in its own row and in the quoted name of the
    // embedded row.
    const std::vector<TaskTab> tabs = {tab(1, "Một", 11), tab(2, "", 12, "hai.test"), tab(3, "Ba", 13)};
    // The embedding process 8 is listed before process 7, which draws the tab, but its row must
    // still come right after it. Tabs 1 and 3 have frames no process draws and fall back to "t"
    // rows.
    const TaskTable table =
        task_rows({process(8, "renderer", {}, children), process(7, "renderer", {12})}, tabs, {}, {}, {{7, 2.5f}});
    EXPECT_EQ(lines(table), (std::vector<std::string>{
                                "t1 tab Một | site.test | ",
                                "p7 tab hai.test | hai.test | ",
                                std::string("p8 embed ") + c.title + " | trong thẻ “hai.test” | ",
                                "t3 tab Ba | site.test | ",
                            }));
    const TaskRow& embed = table.rows[2];
    EXPECT_EQ(embed.group, "tabs");
    EXPECT_EQ(embed.tabs, std::vector<uint64_t>{2});
    EXPECT_TRUE(embed.can_end);
    // A process without a figure of a measurement that had some counts 0.
    EXPECT_EQ(embed.cpu, 0.0f);
    EXPECT_EQ(table.rows[1].cpu, 2.5f);
  }
}

TEST(TaskRows, TheCpuTotalAddsUpToAtMostAHundred) {
  const std::vector<ProcessInfo> processes = {process(1, "gpu"), process(2, "orvel"), process(3, "utility")};
  EXPECT_EQ(task_rows(processes, {}, {}, {}, {{1, 20.5f}, {3, 1.5f}}).totals.cpu, 22.0f);
  EXPECT_EQ(task_rows(processes, {}, {}, {}, {{1, 70}, {2, 60}}).totals.cpu, 100.0f);
  EXPECT_EQ(task_rows(processes, {}, {}, {}, {}).totals.cpu, std::nullopt);
}

TEST(TaskRows, OnlyALivePageRendererIsFound) {
  // Pid 6 appears twice, once with an interface frame and once with a page frame, so a search that
  // stopped at the first record of a pid would miss the page.
  const std::vector<ProcessInfo> processes = {process(5, "gpu"), process(6, "renderer", {31}),
                                              process(6, "renderer", {12}), process(7, "renderer")};
  const std::vector<uint32_t> ui = {31};
  struct Case {
    uint32_t pid;
    std::optional<std::vector<uint32_t>> frames;  // of the record found
  };
  // Pid 5 is no renderer, and 0, 100 and 8 are not listed. Pid 6 is found by its second record, as
  // the first draws the interface. Pid 7 draws no frame and is still found.
  const Case cases[] = {{0, std::nullopt}, {100, std::nullopt}, {5, std::nullopt},
                        {6, {{12}}},       {7, {{}}},           {8, std::nullopt}};
  for (const Case& c : cases) {
    const auto found = find_page_renderer(processes, ui, c.pid, 100);
    ASSERT_EQ(found.has_value(), c.frames.has_value()) << c.pid;
    if (found) {
      EXPECT_EQ(found->frame_ids, *c.frames) << c.pid;
    }
  }
  EXPECT_EQ(find_page_renderer({}, {}, 7, 100), std::nullopt);
}

TEST(TaskRows, TheJsonCarriesNoFigureThatIsNotANumber) {
  // JSON has no way to write infinity, so the figure becomes null.
  TaskRow row{.key = "p1", .cpu = std::numeric_limits<float>::infinity()};
  EXPECT_TRUE(task_row_json(row)["cpu"].is_null());
  row.cpu = 12.5f;
  EXPECT_EQ(task_row_json(row)["cpu"], 12.5);
  TaskTab t = tab(4, "T", 9);
  EXPECT_TRUE(task_tab_json(t)["favicon"].is_null());
  // The frame id serves the matching only and stays out of the JSON, even when set as here.
  EXPECT_FALSE(task_tab_json(t).contains("frameId"));
  t.favicon = "/favicon/4?v=2";
  EXPECT_EQ(task_tab_json(t)["favicon"], "/favicon/4?v=2");
}

// --- CPU figures

TEST(TaskCpu, AFigureNeedsTwoSamplesFarEnoughApart) {
  // A fixed instant instead of the current time, so the gaps between samples are exact.
  const platform::Instant t0 = platform::Clock::time_point(std::chrono::hours(5));
  const std::map<uint32_t, CpuSample> samples = {
      {1, {1'000'000, t0}}, {2, {5'000'000, t0}}, {3, {0, t0}}, {4, {7, t0}}};
  // Pids 2 and 3 have a sample but no earlier figure, so a call that comes too soon has nothing to
  // repeat for them.
  const std::map<uint32_t, float> before = {{1, 42.0f}, {4, 9.0f}};
  struct Case {
    std::chrono::milliseconds after;
    uint32_t pid;
    uint64_t cpu_time;
    std::optional<float> figure;
    CpuSample sample;  // relative to t0 + `after` when taken now
    bool sample_now;
  };
  // Processor time is counted in units of 100 ns. For pid 1 it grows by 5,000,000, or 0.5 s, of
  // the 2 s that two processors offer in one second: 25 %. Pid 3 would reach 9 s of 2 s, or 450 %,
  // and is cut to 100.
  const Case cases[] = {
      // 0.1 s after: the old figure and sample stay.
      {100ms, 1, 9'000'000, 42.0f, {1'000'000, t0}, false},
      {100ms, 2, 9'000'000, std::nullopt, {5'000'000, t0}, false},
      // 1 s after, 0.5 s of processor time on 2 processors: 25 %.
      {1000ms, 1, 6'000'000, 25.0f, {6'000'000, {}}, true},
      // The processor time went down: a new process under the same pid.
      {1000ms, 2, 4'000'000, std::nullopt, {4'000'000, {}}, true},
      // More than all processors can give is 100.
      {1000ms, 3, 90'000'000, 100.0f, {90'000'000, {}}, true},
      // A first sight gives no figure.
      {1000ms, 9, 3'000'000, std::nullopt, {3'000'000, {}}, true},
      // The clock ran backwards: no time passed.
      {-500ms, 4, 8'000'000, 9.0f, {7, t0}, false},
  };
  for (const Case& c : cases) {
    const platform::Instant now = t0 + c.after;
    const CpuFigures figures = cpu_figures({{.pid = c.pid, .cpu_time = c.cpu_time}}, samples, before, now, 2);
    const auto figure = figures.percent.find(c.pid);
    // A pid missing from the map is read as no figure, which keeps it apart from a figure of 0.
    EXPECT_EQ(figure == figures.percent.end() ? std::nullopt : std::optional<float>(figure->second), c.figure)
        << c.pid << " at " << c.after.count() << " ms";
    CpuSample want = c.sample;
    // The table leaves the time of a fresh sample empty, as it depends on the case; it is filled
    // in here before comparing.
    if (c.sample_now) want.taken = now;
    EXPECT_EQ(figures.samples.at(c.pid), want) << c.pid << " at " << c.after.count() << " ms";
    // Processes no longer listed lose their samples and figures.
    EXPECT_EQ(figures.samples.size(), 1u);
    EXPECT_LE(figures.percent.size(), 1u);
  }
  // Pid 1 has an old figure of 42 but no sample, and the old figure alone is not carried over.
  EXPECT_TRUE(cpu_figures({{.pid = 1}}, {}, before, t0, 4).percent.empty());
}

}  // namespace
}  // namespace orvel::win
