// The task-manager pages in the browser's windows: the message they get,
// the measurements their requests cause, stopping a tab's page and the
// refused ending of processes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "win/app/popup_state.h"
#include "win/mod/browser_loop.h"
#include "win/multiwin/window_close.h"
#include "win/tasks/measurement.h"
#include "win/tasks/task_fixture.h"
#include "win/tasks/tasks_message.h"

namespace orvel::win::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTasksPage = "orvel://localhost/tasks";

std::vector<std::string> keys_of(const nlohmann::json& message) {
  std::vector<std::string> keys;
  for (const auto& row : message["rows"]) keys.push_back(row["key"]);
  return keys;
}

class TasksPage : public TaskWindow {
 protected:
  // A tasks request from the page of `tab`.
  void request(uint64_t tab) { command(ipc::cmd::TasksRequest{}, ipc::IpcSource::page(tab)); }
};

TEST_F(TasksPage, EveryTabOfEveryWindowHasOneRowAndNoFigures) {
  const uint64_t a = open("https://a.test/x");
  const uint64_t asleep = add_tab("https://b.test/");
  tabs::tab_by_id(app.win.tabs, asleep)->sleeping = true;
  park_window(1);
  const uint64_t other = open_in(1, "https://c.test/");
  const uint64_t page = open(kTasksPage);

  request(page);
  EXPECT_EQ(settle(), 1u);  // the measurement answered at once
  const auto messages = tasks_messages(page);
  ASSERT_EQ(messages.size(), 1u);
  const nlohmann::json& m = messages[0];
  EXPECT_EQ(m["available"], true);
  EXPECT_EQ(m["measured"], false);
  EXPECT_EQ(m["reason"], "");
  EXPECT_EQ(m["totals"], nlohmann::json({{"memory", 0}, {"cpu", nullptr}, {"processes", 0}, {"tabs", 4}}));
  const std::string t = "t";
  std::vector<std::string> keys;
  for (const tabs::Tab& shown : app.win.tabs.tabs) keys.push_back(t + std::to_string(shown.id));
  keys.push_back(t + std::to_string(other));
  EXPECT_EQ(keys_of(m), keys);
  for (const auto& row : m["rows"]) {
    EXPECT_EQ(row["kind"], row["key"] == t + std::to_string(asleep) ? "sleeping" : "tab") << row;
    EXPECT_EQ(row["pid"], 0) << row;
    EXPECT_EQ(row["memory"], 0) << row;
    EXPECT_TRUE(row["cpu"].is_null()) << row;
    EXPECT_EQ(row["canEnd"], false) << row;
    EXPECT_EQ(row["group"], "tabs") << row;
  }
  // The tab records: only the newest normal window's active tab is active.
  std::map<uint64_t, std::string> details;
  for (const auto& row : m["rows"]) details[row["tabs"][0]] = row["detail"];
  EXPECT_EQ(details[a], "a.test");
  EXPECT_EQ(details[page], "Orvel");
  EXPECT_EQ(details[asleep], "Đang ngủ — không dùng bộ nhớ");
  std::vector<uint64_t> active;
  for (const auto& record : m["tabs"]) {
    if (record["active"] == true) active.push_back(record["id"]);
    EXPECT_EQ(record["internal"], record["id"] == page) << record;
  }
  EXPECT_EQ(active, std::vector<uint64_t>{page});
}

TEST_F(TasksPage, TheReasonNamesSafeModeBeforeTheSetting) {
  struct Case {
    bool safe_mode, tab_memory;
    const char* reason;
  };
  const Case cases[] = {
      {false, true, ""}, {false, false, "disabled"}, {true, false, "safeMode"}, {true, true, "safeMode"}};
  const uint64_t page = open(kTasksPage);
  for (const Case& c : cases) {
    app.safe_mode = c.safe_mode;
    app.settings.tab_memory = c.tab_memory;
    const nlohmann::json m = tasks_json(app);
    EXPECT_EQ(m["reason"], c.reason) << c.safe_mode << c.tab_memory;
    EXPECT_EQ(m["available"], !c.safe_mode && c.tab_memory) << c.safe_mode << c.tab_memory;
    EXPECT_EQ(m["rows"].size(), 1u);
  }
  // Without measuring, a request is answered at once, to the page alone.
  app.safe_mode = true;
  const uint64_t second = open(kTasksPage);
  request(page);
  EXPECT_EQ(settle(), 0u);
  EXPECT_EQ(tasks_messages(page).size(), 1u);
  EXPECT_TRUE(tasks_messages(second).empty());
}

TEST_F(TasksPage, RequestsWithinAShortWhileCauseOneMeasurement) {
  const uint64_t page = open(kTasksPage);
  const uint64_t second = open(kTasksPage);
  EXPECT_EQ(app.risk_label, "");

  request(page);
  request(second);                      // while the first is under way
  EXPECT_EQ(app.risk_label, "memory");  // the first measurement of the run
  EXPECT_EQ(settle(), 1u);
  EXPECT_EQ(tasks_messages(page).size(), 1u);
  EXPECT_EQ(tasks_messages(second).size(), 1u);

  app.risk_label.clear();
  desktop.advance(500ms);
  request(second);  // answered from the last figures, to that page
  EXPECT_EQ(settle(), 0u);
  EXPECT_EQ(tasks_messages(page).size(), 1u);
  EXPECT_EQ(tasks_messages(second).size(), 2u);

  desktop.advance(400ms);
  request(page);
  EXPECT_EQ(settle(), 1u);
  EXPECT_EQ(tasks_messages(page).size(), 2u);
  EXPECT_EQ(tasks_messages(second).size(), 3u);
  EXPECT_EQ(app.risk_label, "");  // later measurements carry no mark
}

TEST_F(TasksPage, AMeasurementThatNeverAnswersHoldsOthersBackForFifteenSeconds) {
  const uint64_t page = open(kTasksPage);
  request(page);
  EXPECT_EQ(drop_measurements(), 1u);
  desktop.advance(14s);
  request(page);
  EXPECT_EQ(drop_measurements(), 0u);
  EXPECT_TRUE(tasks_messages(page).empty());  // the answer is still awaited
  desktop.advance(1s);
  request(page);
  EXPECT_EQ(settle(), 1u);
  EXPECT_EQ(tasks_messages(page).size(), 1u);
}

TEST_F(TasksPage, TurningMeasuringBackOnRefreshesThePages) {
  app.settings.tab_memory = false;
  const uint64_t page = open(kTasksPage);
  command(ipc::cmd::ReenableFeature{"tabMemory"}, ipc::IpcSource::page(page));
  EXPECT_EQ(settle(), 1u);
  const auto messages = tasks_messages(page);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["available"], true);
}

TEST_F(TasksPage, AClosedWindowLeavesThePagesAndTheRecords) {
  const uint64_t page = open(kTasksPage);
  park_window(1);
  const uint64_t gone = open_in(1, "https://c.test/");
  app.tasks.tab_renderer[gone] = 77;
  app.tasks.hung_notices[gone] = app.platform.now();
  switch_to_window(app, 1);
  close_window(app);
  EXPECT_EQ(app.win.id, 0u);
  const auto messages = tasks_messages(page);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(keys_of(messages[0]), std::vector<std::string>{"t" + std::to_string(page)});
  EXPECT_TRUE(app.tasks.tab_renderer.empty());
  EXPECT_TRUE(app.tasks.hung_notices.empty());
}

// --- stopping a tab's page

class StopTab : public TasksPage {
 protected:
  void stop(uint64_t tab, std::optional<bool> reload = std::nullopt) {
    command(ipc::cmd::StopTab{.id = tab, .reload = reload});
  }
  // Views built for the tab, in order, by their first address.
  std::vector<std::string> creations(uint64_t tab) const {
    std::vector<std::string> out;
    for (const std::string& op : ops("view tab-" + std::to_string(tab)))
      if (op.starts_with("create ")) out.push_back(op.substr(7));
    return out;
  }
  std::string stopped_line(uint64_t tab) const {
    return "dừng tab " + std::to_string(tab) + ": kết thúc tiến trình trang";
  }
  // The warnings of stopping these live pages in turn: the stop, then the
  // end of the process the view reports.
  std::vector<std::string> stop_lines(std::initializer_list<uint64_t> tabs) const {
    std::vector<std::string> lines;
    for (uint64_t tab : tabs) {
      lines.push_back(stopped_line(tab));
      lines.push_back("tiến trình trang của tab " + std::to_string(tab) + " đã dừng");
    }
    return lines;
  }
  // How often the web process of the tab's view was ended.
  size_t terminations(uint64_t tab) const {
    const auto all = ops("view tab-" + std::to_string(tab));
    return std::count(all.begin(), all.end(), "terminate_web_process");
  }
  // Stopped: the page's process ended by the browser's hand and its view
  // dropped; the tab sleeps at `url`, and the end the engine reported
  // counted as no crash and left the tab as the stop did.
  void expect_asleep(uint64_t id, const std::string& url) const {
    EXPECT_EQ(terminations(id), 1u) << id;
    EXPECT_EQ(view_of(id), nullptr) << id;
    EXPECT_EQ(creations(id).size(), 1u) << id;
    EXPECT_EQ(reloads(id), 0u) << id;
    EXPECT_EQ(tab(id).url, url) << id;
    EXPECT_TRUE(tab(id).sleeping) << id;
    EXPECT_FALSE(tab(id).crashed || tab(id).unresponsive || tab(id).audible || tab(id).loading) << id;
    expect_no_crash_records(id);
  }
  // Stopped and woken at once: a fresh view at the tab's address, loaded
  // once; the end of the old one's process touched neither.
  void expect_woken(uint64_t id, const std::string& url) const {
    EXPECT_EQ(terminations(id), 1u) << id;
    ASSERT_NE(view_of(id), nullptr) << id;
    EXPECT_EQ(creations(id), (std::vector<std::string>{url, url})) << id;
    EXPECT_EQ(reloads(id), 0u) << id;
    EXPECT_FALSE(tab(id).sleeping || tab(id).crashed) << id;
    expect_no_crash_records(id);
  }
  void expect_no_crash_records(uint64_t id) const {
    EXPECT_FALSE(app.tasks.crashes.crash_times.contains(id)) << id;
    EXPECT_FALSE(app.tasks.crashes.expected_exits.contains(id)) << id;
  }
  static const nlohmann::json& row_of(const nlohmann::json& message, uint64_t tab) {
    for (const auto& row : message["rows"])
      if (row["tabs"] == nlohmann::json::array({tab})) return row;
    static const nlohmann::json none;
    return none;
  }
};

TEST_F(StopTab, AStoppedPageEndsItsProcessAndTheTabSleepsUntilWoken) {
  const uint64_t page = open(kTasksPage);
  const uint64_t back = open("https://b.test/");
  const uint64_t front = open("https://a.test/");
  tabs::tab_by_id(app.win.tabs, back)->audible = true;
  tabs::tab_by_id(app.win.tabs, back)->unresponsive = true;
  // The page moved on since the tab's address was last noted.
  ASSERT_TRUE(view_of(back)->load("https://b.test/later"));
  add_popup_layer();

  stop(back);
  EXPECT_EQ(services.calls, std::vector<std::string>{"close_popup"});
  // The page waits for the measurement that answers at once.
  EXPECT_TRUE(app.tasks.queued_stops.contains(back));
  EXPECT_EQ(terminations(back), 0u);
  EXPECT_EQ(settle(), 1u);
  EXPECT_TRUE(app.tasks.queued_stops.empty());
  expect_asleep(back, "https://b.test/later");
  EXPECT_EQ(warnings(), stop_lines({back}));
  EXPECT_EQ(app.win.tabs.active, front);

  // The task manager lists it as any sleeping tab.
  const nlohmann::json shown = tasks_messages(page).back();
  const nlohmann::json& row = row_of(shown, back);
  EXPECT_EQ(row["kind"], "sleeping") << row;
  EXPECT_EQ(row["status"], "sleeping") << row;
  EXPECT_EQ(row["detail"], "Đang ngủ — không dùng bộ nhớ") << row;
  const auto record =
      std::find_if(shown["tabs"].begin(), shown["tabs"].end(), [&](auto& t) { return t["id"] == back; });
  ASSERT_NE(record, shown["tabs"].end());
  EXPECT_EQ((*record)["sleeping"], true);
  EXPECT_EQ((*record)["crashed"], false);

  // It wakes as any sleeping tab does: a fresh view at its address.
  command(ipc::cmd::ActivateTab{.id = back, .replaceBlank = std::nullopt});
  EXPECT_EQ(creations(back), (std::vector<std::string>{"https://b.test/", "https://b.test/later"}));
  EXPECT_FALSE(tab(back).sleeping || tab(back).crashed);
  EXPECT_EQ(app.win.tabs.active, back);
}

TEST_F(StopTab, ATabOnScreenOrAskedToReloadWakesAtOnce) {
  const uint64_t other = open("https://c.test/");
  const uint64_t front = open("https://a.test/");

  // Figures of the last 4 s: the stops happen at once.
  app.tasks.measured_at = app.platform.now();
  stop(front);  // the active tab: its place would be left blank
  stop(other, true);
  EXPECT_EQ(settle(), 0u);
  expect_woken(front, "https://a.test/");
  expect_woken(other, "https://c.test/");
  EXPECT_EQ(app.win.tabs.active, other);
  EXPECT_EQ(warnings(), stop_lines({front, other}));

  // A tab without a view is only woken, and only when asked.
  const uint64_t asleep = add_tab("https://d.test/");
  tabs::tab_by_id(app.win.tabs, asleep)->sleeping = true;
  stop(asleep);
  EXPECT_EQ(view_of(asleep), nullptr);
  stop(asleep, true);
  EXPECT_EQ(creations(asleep), std::vector<std::string>{"https://d.test/"});
  EXPECT_EQ(app.win.tabs.active, asleep);
  EXPECT_EQ(warnings().size(), 4u);
}

TEST_F(StopTab, ACrashedPageWhoseProcessIsGoneIsClosedAndTheTabSleeps) {
  const uint64_t crashed = open("https://b.test/");
  open("https://a.test/");
  view_of(crashed)->crash();
  settle();
  ASSERT_TRUE(tab(crashed).crashed);
  const size_t before = warnings().size();

  app.tasks.measured_at = app.platform.now();
  stop(crashed);
  EXPECT_EQ(terminations(crashed), 0u);
  EXPECT_EQ(view_of(crashed), nullptr);
  EXPECT_TRUE(tab(crashed).sleeping);
  EXPECT_FALSE(tab(crashed).crashed);
  EXPECT_EQ(tab(crashed).url, "https://b.test/");
  const std::vector<std::string> logged = warnings();
  EXPECT_EQ(
      std::vector<std::string>(logged.begin() + static_cast<std::ptrdiff_t>(before), logged.end()),
      std::vector<std::string>{"dừng tab " + std::to_string(crashed) + ": không biết tiến trình, đóng khung trang"});
}

TEST_F(StopTab, ATabOfAnotherWindowStopsThere) {
  open("https://a.test/");
  park_window(1);
  const uint64_t there = open_in(1, "https://c.test/");
  open_in(1, "https://d.test/");
  app.tasks.measured_at = app.platform.now();
  stop(there);
  EXPECT_EQ(app.win.id, 1u);  // the dispatcher went to the tab's window
  settle();
  ASSERT_EQ(app.win.id, 1u);
  expect_asleep(there, "https://c.test/");
}

TEST_F(StopTab, AStopNoMeasurementAnswersIsCarriedOutByTheTickAndLeavesTheQueue) {
  open("https://a.test/");
  const uint64_t back = open("https://b.test/");
  const uint64_t front = open("https://c.test/");
  app.win.deadline = app.platform.now() + 1h;
  stop(back);
  stop(front);
  EXPECT_EQ(drop_measurements(), 1u);
  EXPECT_EQ(app.win.deadline, app.platform.now() + 2100ms);
  ASSERT_EQ(app.tasks.queued_stops.size(), 2u);

  BrowserLoop loop_services;
  app.update_due = app.platform.now() + 24h;  // the tick's update check is not this test's
  desktop.advance(2s);
  loop_services.tick(app);
  EXPECT_EQ(app.tasks.queued_stops.size(), 2u);  // not overdue yet
  desktop.advance(100ms);
  loop_services.tick(app);
  EXPECT_TRUE(app.tasks.queued_stops.empty());
  settle();
  expect_asleep(back, "https://b.test/");
  expect_woken(front, "https://c.test/");
  EXPECT_EQ(warnings(), stop_lines({back, front}));
}

TEST_F(StopTab, AClosedTabLeavesNoQueuedStop) {
  open("https://a.test/");
  const uint64_t back = open("https://b.test/");
  open("https://c.test/");
  stop(back);
  EXPECT_EQ(drop_measurements(), 1u);
  close_tab(app, back);
  EXPECT_TRUE(app.tasks.queued_stops.empty());
}

// --- ending processes

class EndProcess : public TasksPage {
 protected:
  void end(uint32_t pid) { command(ipc::cmd::TaskEndProcess{pid}); }
  static std::string refused(uint32_t pid) {
    return "từ chối dừng tiến trình " + std::to_string(pid) + ": không phải tiến trình trang đang chạy";
  }
};

TEST_F(EndProcess, APidFromAPageEndsNothing) {
  orvel::testing::ChildProcess sleeper("/bin/sleep", {"30"});
  ASSERT_GT(sleeper.pid(), 0);
  const uint32_t child = static_cast<uint32_t>(sleeper.pid());
  const uint32_t self = static_cast<uint32_t>(::getpid());
  const uint64_t page = open(kTasksPage);
  request(page);
  settle();
  for (uint32_t pid : {child, self, 0u, 1u}) end(pid);
  EXPECT_EQ(warnings(), (std::vector<std::string>{refused(child), refused(self), refused(0), refused(1)}));
  EXPECT_EQ(::kill(sleeper.pid(), 0), 0);
  EXPECT_EQ(tasks_messages(page).size(), 1u);

  // A page renderer a fresh measurement reported is only left out of the
  // list; one 15 s old, the browser's own process and other kinds are
  // refused.
  const uint64_t shown = open("https://a.test/");
  app.win.views.at(shown).frame_id = 40;
  deliver(AppEvent::Memory{.rows = std::make_shared<const std::vector<ProcessInfo>>(std::vector<ProcessInfo>{
                               {.pid = child, .kind = "renderer", .frame_ids = {40}},
                               {.pid = self, .kind = "renderer"},
                               {.pid = 4000, .kind = "gpu"},
                           })});
  EXPECT_EQ(app.tasks.tab_renderer.at(shown), child);
  EXPECT_EQ(tasks_messages(page).size(), 2u);
  const size_t before = warnings().size();
  for (uint32_t pid : {self, 4000u, child}) end(pid);
  const std::vector<std::string> logged = warnings();
  EXPECT_EQ(std::vector<std::string>(logged.begin() + static_cast<std::ptrdiff_t>(before), logged.end()),
            (std::vector<std::string>{refused(self), refused(4000),
                                      "không dừng được tiến trình trang " + std::to_string(child)}));
  EXPECT_EQ(app.tasks.processes.size(), 2u);
  const auto messages = tasks_messages(page);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages.back()["totals"]["processes"], 2);
  EXPECT_EQ(::kill(sleeper.pid(), 0), 0);

  app.tasks.processes.push_back({.pid = child, .kind = "renderer"});
  desktop.advance(15s);
  end(child);
  EXPECT_EQ(warnings().back(), refused(child));
  EXPECT_EQ(::kill(sleeper.pid(), 0), 0);
}

TEST_F(EndProcess, APageProcessOfTheMeasurementEndsAndItsTabsStayStopped) {
  // Two tabs whose pages one web process draws, and the browser's chrome
  // page in another.
  const uint64_t a = open("https://a.test/");
  const uint64_t b = open("https://b.test/");
  const uint64_t page = open(kTasksPage);
  const uint32_t self = static_cast<uint32_t>(::getpid());
  desktop.set_processes({
      {.pid = self, .kind = "orvel", .memory = 90 << 20},
      {.pid = 500,
       .kind = "renderer",
       .memory = 64 << 20,
       .frame_ids = {app.win.views.at(a).frame_id, app.win.views.at(b).frame_id}},
      {.pid = 501, .kind = "renderer", .memory = 30 << 20, .frame_ids = {app.win.shell_view->page_id()}},
  });
  request(page);
  settle();
  const nlohmann::json shown = tasks_messages(page).back();
  EXPECT_EQ(shown["measured"], true);
  EXPECT_EQ(shown["answered"], true);
  EXPECT_EQ(shown["totals"]["memory"], 184 << 20);
  EXPECT_EQ(shown["totals"]["processes"], 3);
  const auto row = std::find_if(shown["rows"].begin(), shown["rows"].end(), [](auto& r) { return r["pid"] == 500; });
  ASSERT_NE(row, shown["rows"].end());
  EXPECT_EQ((*row)["tabs"], nlohmann::json({a, b}));

  // The browser's own page is never ended; the pages' process is, and
  // its tabs show as stopped without loading again by themselves.
  desktop.clear_journal();
  end(501);
  end(500);
  std::vector<std::string> asked;
  for (const auto& entry : desktop.journal())
    if (entry.op == "end_web_process") asked.push_back(entry.args);
  EXPECT_EQ(asked, std::vector<std::string>{"500"});
  EXPECT_EQ(warnings().back(), refused(501));
  EXPECT_EQ(info_count("đã dừng tiến trình trang 500 (tab: [" + std::to_string(a) + ", " + std::to_string(b) + "])"),
            1u);
  activate_tab(app, b);
  for (uint64_t tab : {a, b}) {
    view_of(tab)->crash();
    settle();
    EXPECT_TRUE(tabs::tab_by_id(app.win.tabs, tab)->crashed) << tab;
    EXPECT_EQ(reloads(tab), 0u) << tab;
  }
  EXPECT_TRUE(app.tasks.crashes.expected_exits.empty());
  EXPECT_TRUE(app.tasks.crashes.crash_times.empty());
}

// --- what a measurement with processes changes

TEST_F(TasksPage, AMeasurementSharesEachRenderersMemoryAmongItsTabs) {
  const uint64_t a = open("https://a.test/");
  const uint64_t b = open("https://b.test/");
  const uint64_t c = open("https://c.test/");
  const uint64_t asleep = add_tab("https://d.test/");
  tabs::Tab& sleeper = *tabs::tab_by_id(app.win.tabs, asleep);
  sleeper.sleeping = true;
  sleeper.memory_mb = 9;
  tabs::tab_by_id(app.win.tabs, c)->memory_mb = 33;
  app.win.views.at(a).frame_id = 1;
  app.win.views.at(b).frame_id = 2;
  // The tab preview card of tab a is open.
  add_popup_layer();
  app.win.popup = PopupState{};
  app.win.popup->kind = "preview";
  app.win.popup_tab = a;
  const uint64_t mib = 1024 * 1024;
  deliver(AppEvent::Memory{.rows = std::make_shared<const std::vector<ProcessInfo>>(std::vector<ProcessInfo>{
                               {.pid = 10, .kind = "renderer", .memory = 300 * mib, .frame_ids = {1, 2}},
                               {.pid = 11, .kind = "renderer", .memory = mib / 4, .frame_ids = {2}},
                           })});
  EXPECT_EQ(tab(a).memory_mb, 150u);
  EXPECT_EQ(tab(b).memory_mb, 1u);   // the later record, and never less than 1
  EXPECT_EQ(tab(c).memory_mb, 33u);  // nothing measured for it: it keeps its figure
  EXPECT_EQ(tab(asleep).memory_mb, 0u);
  EXPECT_EQ(app.win.popup->data["memoryMb"], 150);  // the card shows the figure
  EXPECT_EQ(app.tasks.tab_renderer, (std::map<uint64_t, uint32_t>{{a, 10}, {b, 11}}));
  EXPECT_TRUE(app.tasks.measured_once);
  EXPECT_EQ(app.tasks.cpu_samples.size(), 2u);
  EXPECT_TRUE(app.tasks.cpu_percent.empty());  // a first sample gives no figure
}

}  // namespace
}  // namespace orvel::win::testing
