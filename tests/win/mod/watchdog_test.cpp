/*
 * Runs the event guard inside a headless application loop on a virtual clock, and checks its
 * warnings for slow events, its limit on repeated failures, the crash reports and the labels it
 * gives events. The Browser struct joins platform, loop, guard and a scripted handler. A test
 * queues its steps first and then calls run(), which plays them in order; a step moves the clock
 * and posts a command, and the handler turns its text into a delay, a failure or an exit. Outcomes
 * are read from the captured log, the platform journal, the deadlines and the exit status.
 */
#include "win/mod/watchdog.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/crash/breadcrumbs.h"
#include "core/crash/crash_report.h"
#include "core/runstate/crash_report.h"
#include "platform/headless/headless_platform.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::win {
namespace {

using namespace std::chrono_literals;
using log::Level;
using platform::HeadlessPlatform;

constexpr char kSkipped[] = "đã bỏ qua một lỗi khi xử lý sự kiện — chi tiết ở mục PANIC trong log";
// The alert exactly as the journal spells it. It is compared whole, so a change to the wording or
// the button has to be made here too.
constexpr char kAlert[] =
    "Orvel | Orvel gặp lỗi lặp lại và cần đóng.\n\nLần mở tiếp theo Orvel sẽ tự khắc phục; các tab của bạn vẫn "
    "được giữ. | 2 | OK";

// A loop whose handler acts on menu commands: "slow <ms>" takes that long
// on the virtual clock, "fail" raises a broken invariant, "throw" a standard
// exception, "throw other" something that is no exception class, "quit"
// exits.
struct Browser {
  // Declared first because members are initialised in this order: the loop takes the platform, the
  // proxy comes from the loop, and the deadline reads the platform's clock.
  HeadlessPlatform platform;
  AppLoop loop{platform};
  AppProxy proxy = loop.proxy();
  Instant deadline = platform.now() + 1s;
  std::vector<std::string> handled;
  // The second callback returns a reference, so the guard can move `deadline` itself. Both lambdas
  // capture `this`, so a Browser must stay where it was built and must not be copied.
  EventGuard guard{[this](LoopEvent&& e, platform::Platform&, ControlFlow& flow) { handle(std::move(e), flow); },
                   [this]() -> Instant& { return deadline; },
                   {}};

  void handle(LoopEvent&& e, ControlFlow& flow) {
    auto* event = std::get_if<AppEvent>(&e);
    if (!event) return;
    std::string what;
    if (auto* m = std::get_if<AppEvent::MenuCommand>(&event->value)) what = m->id;
    // The `window` number of a shell message serves here as its duration: 300 becomes "slow 300",
    // while 0 becomes an empty command that does nothing.
    if (auto* s = std::get_if<AppEvent::ShellIpc>(&event->value))
      what = s->window ? "slow " + std::to_string(s->window) : "";
    // Recorded before the command acts, so an event that fails is counted as handled too.
    handled.push_back(what);
    // substr(5) skips "slow ". The clock moves while the handler is still running, so the guard
    // measures this exact time.
    if (what.starts_with("slow ")) platform.advance(std::chrono::milliseconds(std::stoi(what.substr(5))));
    if (what == "fail") broken_invariant("test failure");
    if (what == "throw") throw std::runtime_error("bộ đệm hỏng");
    if (what == "throw other") throw 42;
    if (what == "quit") flow.exit(0);
  }

  void post(std::string id) { proxy.send(AppEvent::MenuCommand{std::move(id)}); }
  // Posts `id` as its own step, `gap` later on the clock.
  void later(std::chrono::milliseconds gap, std::string id) {
    // Captures by value because the step runs after this call has returned. The clock advances
    // when the step runs, so gaps add up: twelve steps of 2 s fail at 2, 4, ... 24 s.
    platform.then([this, gap, id] {
      platform.advance(gap);
      post(id);
    });
  }
  // Returns the status the loop ended with: 0 after "quit", or the guard's own status when
  // repeated failures stopped it.
  int run() {
    return loop.run([this](LoopEvent&& e, ControlFlow& flow) { guard_event(guard, std::move(e), platform, flow); });
  }
};

TEST(Watchdog, SlowEventsAreLoggedFrom250Ms) {
  struct Case {
    uint32_t ms;
    std::vector<std::string> warnings;
  };
  // The limit is inclusive: 250 ms warns and 249 ms does not. An empty list means that no warning
  // at all may appear, for the closing "quit" as well.
  const std::vector<Case> cases = {
      {300, {"Orvel bận 300 ms: giao diện: navigate"}},
      {250, {"Orvel bận 250 ms: giao diện: navigate"}},
      {249, {}},
      {1250, {"Orvel bận 1250 ms: giao diện: navigate"}},
  };
  for (const auto& c : cases) {
    testing::LogCapture capture;
    Browser b;
    b.platform.then([&] { b.proxy.send(AppEvent::ShellIpc{R"({"cmd":"navigate","input":"x"})", c.ms}); });
    b.later(0ms, "quit");
    EXPECT_EQ(b.run(), 0);
    EXPECT_EQ(capture.messages(Level::Warn), c.warnings) << c.ms;
  }
}

TEST(Watchdog, ElevenFailuresGoOnTheTwelfthStopsWithStatus3) {
  testing::LogCapture capture;
  Browser b;
  b.platform.answer_alert(1000);
  // The first failure comes at 2 s and the twelfth at 24 s, 22 s apart, so all of them lie within
  // one 30-second window.
  for (int i = 0; i < 12; ++i) b.later(2s, "fail");
  b.later(1s, "after");  // never handled: the loop stopped
  EXPECT_EQ(b.run(), kRepeatedFailureStatus);

  std::vector<std::string> errors(12, kSkipped);
  // Comes on top of the twelfth failure's own line, which makes thirteen errors in this order.
  errors.push_back("lỗi lặp lại 12 lần trong 30 giây — đóng Orvel");
  EXPECT_EQ(capture.messages(Level::Error), errors);
  EXPECT_EQ(b.handled.size(), 12u);
  auto journal = b.platform.journal();
  EXPECT_NE(std::find(journal.begin(), journal.end(), platform::JournalEntry{"desktop", "alert", kAlert}),
            journal.end());
  EXPECT_TRUE(capture.messages(Level::Warn).empty());  // failed events are not timed
}

TEST(Watchdog, FailuresSpreadOverMoreThan30SecondsNeverStop) {
  testing::LogCapture capture;
  Browser b;
  for (int i = 0; i < 40; ++i) b.later(3s, "fail");  // at most ten within any 30 s
  b.later(0ms, "quit");
  EXPECT_EQ(b.run(), 0);
  EXPECT_EQ(capture.messages(Level::Error).size(), 40u);
}

// Both runs fail twelve times and differ by one millisecond in the gap after the first failure,
// which alone decides whether the loop stops.
TEST(Watchdog, AFailureExactly30SecondsOldNoLongerCounts) {
  Browser b;
  b.platform.answer_alert(1000);
  b.later(0ms, "fail");
  b.later(30s, "fail");
  for (int i = 0; i < 10; ++i) b.later(0ms, "fail");  // 11 within the window, the first aged out
  b.later(0ms, "quit");
  EXPECT_EQ(b.run(), 0);

  Browser c;
  c.platform.answer_alert(1000);
  c.later(0ms, "fail");
  c.later(29999ms, "fail");
  for (int i = 0; i < 10; ++i) c.later(0ms, "fail");  // the first is still inside: twelve
  c.later(0ms, "quit");
  EXPECT_EQ(c.run(), kRepeatedFailureStatus);
}

TEST(Watchdog, AFailurePutsTheNextDeadlineAtLeast250MsOff) {
  for (auto initial : {0ms, 100ms, 900ms}) {
    Browser b;
    b.deadline = b.platform.now() + initial;
    const Instant failed_at = b.platform.now();
    b.later(0ms, "fail");
    b.platform.then([&] {
      // No step has moved the clock, so `failed_at` still holds. Deadlines of 0 and 100 ms are
      // pushed to 250 ms, while one of 900 ms is left alone.
      EXPECT_EQ(b.deadline, failed_at + std::max<std::chrono::milliseconds>(initial, 250ms));
      // The wait is 250 ms in all three cases, even where the stored deadline lies at 900 ms.
      EXPECT_EQ(b.platform.deadline(), failed_at + 250ms);  // the loop waits until then
    });
    b.later(0ms, "quit");
    EXPECT_EQ(b.run(), 0);
  }
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The crash hook is process-wide and installed once, so one test covers the
// reports of every kind of failure.
TEST(Watchdog, EveryFailureLeavesOneReportInTheLog) {
  testing::TempDir dir;
  const auto log_file = dir / "orvel.log";
  // The hook and the breadcrumb must be in place before the first failure, as each report is
  // expected to carry the breadcrumb.
  crash::install_crash_hook(log_file);
  crash::add_breadcrumb("Shell NewTab");
  struct Case {
    std::string event;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"fail", "test failure"},              // reported where it was raised, and only there
      {"throw", "bộ đệm hỏng"},              // an exception of the standard library
      {"throw other", "lỗi không rõ loại"},  // no exception class at all
  };
  Browser b;
  for (const auto& c : cases) b.later(0ms, c.event);
  b.later(0ms, "quit");
  EXPECT_EQ(b.run(), 0);

  const std::string log = testing::read_bytes(log_file);
  // An exact count finds a failure reported twice, once when raised and again when caught, as well
  // as one not reported.
  EXPECT_EQ(count_of(log, "\n===== "), static_cast<int>(cases.size())) << log;
  std::size_t from = 0;
  for (const auto& c : cases) {
    const std::size_t at = log.find("\n===== ", from);
    ASSERT_NE(at, std::string::npos) << c.event;
    from = at + 1;
    // A report opens with "\n===== " and closes with "\n=====\n". The space after the opening
    // signs keeps the two apart, so the block ends at its own closing line and a message can't be
    // found in a neighbour's report.
    const std::string block = log.substr(at, log.find("\n=====\n", at) - at);
    EXPECT_NE(block.find("\n" + c.message + "\n"), std::string::npos) << block;
    EXPECT_NE(block.find(" Shell NewTab"), std::string::npos) << block;
  }
  // What the next start shows: the last report, read back from the log.
  const auto last = runstate::last_crash_report(log, 0);
  ASSERT_TRUE(last.has_value());
  EXPECT_NE(last->find("\nlỗi không rõ loại\n"), std::string::npos) << *last;
}

TEST(Watchdog, LabelsNameTheEvent) {
  using platform::WindowEvent;
  struct Case {
    LoopEvent event;
    std::string label;
  };
  // The index picks the variant's alternative: 0 is a window event, 1 an application event, and 2
  // the periodic work, which needs no value.
  auto user = [](AppEvent e) { return LoopEvent(std::in_place_index<1>, std::move(e)); };
  auto window = [](WindowEvent::Kind k) { return LoopEvent(std::in_place_index<0>, WindowEvent{.kind = k}); };
  // The command is found by searching the text, not by parsing it. A space after the colon gives
  // an empty name, an array around the object does no harm, and a message cut off after "mini"
  // still yields "mini". Page messages are named by "t" instead of "cmd", and events without a
  // message by their type.
  const std::vector<Case> cases = {
      {user(AppEvent::ShellIpc{R"({"cmd":"navigate"})", 0}), "giao diện: navigate"},
      {user(AppEvent::ShellIpc{R"({"cmd": "navigate"})", 0}), "giao diện: "},
      {user(AppEvent::PopupIpc{R"({"cmd":"popupAction"})", 0}), "popup: popupAction"},
      {user(AppEvent::SideIpc{R"(["x",{"cmd":"sideOpen"}])"}), "thanh bên/trình phát: sideOpen"},
      {user(AppEvent::MiniIpc{R"({"cmd":"mini)"}), "thanh bên/trình phát: mini"},
      {user(AppEvent::ContentIpc{"https://a/", R"({"t":"media"})", 1}), "trang: media"},
      {user(AppEvent::NavCompleted{3}), "NavCompleted"},
      {user(AppEvent::ImportFinished{}), "ImportFinished"},
      {window(WindowEvent::Resized), "cửa sổ đổi kích thước"},
      {window(WindowEvent::Moved), "cửa sổ di chuyển"},
      {window(WindowEvent::CloseRequested), "đóng cửa sổ"},
      {window(WindowEvent::Focused), "cửa sổ đổi focus"},
      {window(WindowEvent::CursorMoved), "di chuột"},
      {window(WindowEvent::MouseButton), "bấm chuột"},
      {window(WindowEvent::ScaleChanged), "sự kiện cửa sổ"},
      {window(WindowEvent::Destroyed), "sự kiện cửa sổ"},
      {LoopEvent(std::in_place_index<2>), "việc định kỳ"},
  };
  for (const auto& c : cases) EXPECT_EQ(event_label(c.event), c.label);
}

}  // namespace
}  // namespace orvel::win
