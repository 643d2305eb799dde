#include "win/mod/watchdog.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "core/crash/crash_report.h"
#include "core/log/log.h"
#include "core/result.h"
#include "win/app/ipc_field_text.h"
#include "win/sys/native.h"

namespace orvel::win {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr auto kSlowEvent = milliseconds(250);
constexpr auto kFailureDelay = milliseconds(250);
constexpr auto kFailureWindow = seconds(30);
constexpr size_t kFailuresBeforeStop = 11;  // earlier failures within the window; this one makes twelve

constexpr std::string_view kAppTarget = "orvel_browser::win::app";
constexpr std::string_view kWinTarget = "orvel_browser::win";

std::string window_label(const platform::WindowEvent& e) {
  using K = platform::WindowEvent;
  switch (e.kind) {
    case K::Resized: return "cửa sổ đổi kích thước";
    case K::Moved: return "cửa sổ di chuyển";
    case K::CloseRequested: return "đóng cửa sổ";
    case K::Focused: return "cửa sổ đổi focus";
    case K::CursorMoved: return "di chuột";
    case K::MouseButton: return "bấm chuột";
    default: return "sự kiện cửa sổ";
  }
}

std::string user_label(const AppEvent& event) {
  return std::visit(
      [&](const auto& e) -> std::string {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, AppEvent::ShellIpc>) {
          return "giao diện: " + ipc_field_text(e.text, "cmd");
        } else if constexpr (std::is_same_v<T, AppEvent::PopupIpc>) {
          return "popup: " + ipc_field_text(e.text, "cmd");
        } else if constexpr (std::is_same_v<T, AppEvent::SideIpc> || std::is_same_v<T, AppEvent::MiniIpc>) {
          return "thanh bên/trình phát: " + ipc_field_text(e.text, "cmd");
        } else if constexpr (std::is_same_v<T, AppEvent::ContentIpc>) {
          return "trang: " + ipc_field_text(e.text, "t");
        } else {
          return std::string(user_event_name(event));
        }
      },
      event.value);
}

// A failure that reached the watchdog without a report of its own: the
// report names the place it was caught, with this stack and the
// breadcrumbs, so that the log line pointing to it holds and the next start
// finds it.
void report_caught(std::string_view what, SourceLocation where = SourceLocation::current()) {
  log::debug(kWinTarget, fmt::format("PANIC: {}", what));
  crash::crash_hook({what, where});
}

}  // namespace

bool run_guarded(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const BrokenInvariant& e) {
    // Reported where it was raised, with the failing stack.
    log::debug(kWinTarget, fmt::format("PANIC: {}", e.what()));
  } catch (const std::exception& e) {
    report_caught(e.what());
  } catch (...) {
    report_caught("lỗi không rõ loại");
  }
  return false;
}

namespace {

bool handled(EventGuard& guard, LoopEvent&& event, platform::Platform& target, ControlFlow& flow) {
  return run_guarded([&] { guard.handle(std::move(event), target, flow); });
}

}  // namespace

std::string event_label(const LoopEvent& event) {
  switch (event.index()) {
    case 0: return window_label(std::get<0>(event));
    case 1: return user_label(std::get<1>(event));
    case 2: return "việc định kỳ";
  }
  return "sự kiện khác";
}

void guard_event(EventGuard& guard, LoopEvent&& event, platform::Platform& target, ControlFlow& flow) {
  const Instant start = target.now();
  const std::string label = event_label(event);

  if (handled(guard, std::move(event), target, flow)) {
    const auto elapsed = target.now() - start;
    if (elapsed >= kSlowEvent)
      log::warn(kAppTarget, fmt::format("Orvel bận {} ms: {}", elapsed / milliseconds(1), label));
    return;
  }

  log::error(kWinTarget, "đã bỏ qua một lỗi khi xử lý sự kiện — chi tiết ở mục PANIC trong log");
  const Instant now = target.now();
  const Instant next = now + kFailureDelay;
  Instant& deadline = guard.next_deadline();
  deadline = std::max(deadline, next);
  flow.wait_until(next);

  // An instant not in the past (age below zero) stays.
  std::erase_if(guard.recent_failures, [&](Instant at) { return now - at >= kFailureWindow; });
  const size_t earlier = guard.recent_failures.size();
  guard.recent_failures.push_back(now);
  if (earlier < kFailuresBeforeStop) return;

  log::error(kWinTarget, fmt::format("lỗi lặp lại {} lần trong 30 giây — đóng Orvel", earlier + 1));
  show_message(target,
               "Orvel gặp lỗi lặp lại và cần đóng.\n\nLần mở tiếp theo Orvel sẽ tự khắc phục; các tab của bạn "
               "vẫn được giữ.");
  // The loop stops without another event: no quit sequence runs, nothing is
  // saved and nothing marks a clean stop, so the run state stays "running"
  // and the next start counts this run as an unclean end.
  flow.exit(kRepeatedFailureStatus);
}

}  // namespace orvel::win
