// When the active tab's page is next captured.

#include <algorithm>
#include <chrono>

#include "win/app/tab_lifecycle.h"
#include "win/app/tick_deadline.h"

namespace orvel::win {
namespace {

// Captures of one tab come at least this far apart.
constexpr std::chrono::milliseconds kCaptureGap{330};

}  // namespace

void note_tab_activity(App& app, uint64_t tab, uint32_t delay_ms) {
  Instant due = app.platform.now() + std::chrono::milliseconds(delay_ms);
  if (auto last = app.win.last_capture.find(tab); last != app.win.last_capture.end())
    due = std::max(due, last->second + kCaptureGap);
  auto [it, added] = app.win.capture_due.try_emplace(tab, due);
  if (!added && it->second >= due) it->second = due;
  bring_deadline_forward(app, it->second);
}

}  // namespace orvel::win
