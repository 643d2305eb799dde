// Daily time limits: once a second the sites on screen in the newest
// normal window are charged the time that passed, while the browser is the
// application in front.

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "core/limits/local_date.h"
#include "core/log/log.h"
#include "win/mod/tick_parts.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kChargeEvery{1000};
// A stalled loop is not charged for more than this at once.
constexpr uint64_t kMostMsPerPass = 5000;

// The limits of what the active window shows: its active tab and the side
// panel's open app; each host once.
std::vector<TimeLimit> limits_on_screen(const App& app, TickLimits& limits) {
  std::vector<TimeLimit> found;
  std::set<std::string> hosts;
  auto add = [&](const std::string& url) {
    if (auto limit = limits.limit_for_url(app, url); limit && hosts.insert(limit->host).second) found.push_back(*limit);
  };
  if (!app.win.overview_open && app.win.tabs.active)
    if (const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active)) add(tab->url);
  if (!app.win.fullscreen_tab && !app.win.fullscreen && !app.win.overview_open && !app.safe_mode)
    if (auto url = limits.side_app_url(app)) add(*url);
  return found;
}

void charge(App& app, TickLimits& limits, uint64_t seconds) {
  const std::string day = orvel::limits::local_date_text();
  for (const TimeLimit& limit : limits_on_screen(app, limits)) {
    const LimitUsage before = limits.limit_status(app, day, limit);
    if (before.status == LimitStatus::Over) continue;
    limits.add_usage_seconds(app, day, limit.host, seconds);
    app.tick.usage_dirty = true;
    const LimitUsage after = limits.limit_status(app, day, limit);
    const uint64_t left = (after.allowed > after.used ? after.allowed - after.used : 0);
    const uint64_t minutes = (left + 59) / 60;
    auto [it, added] = app.tick.minutes_left.try_emplace(limit.host, minutes);
    if (added || it->second != minutes) {
      it->second = minutes;
      app.win.state_dirty = true;
    }
    if (after.status == before.status) continue;
    log::info("orvel_browser::win::limits",
              fmt::format("giới hạn thời gian: {} ({} / {} giây)", orvel::limits::limit_status_name(after.status),
                          after.used, after.allowed));
    limits.refresh_limit(app, limit.host, after.status == LimitStatus::Over);
  }
}

}  // namespace

void charge_time_limits(App& app, TickLimits& limits) {
  const Instant now = app.platform.now();
  TickState& tick = app.tick;
  const auto elapsed = now - tick.last_limit_charge;
  if (elapsed < kChargeEvery) return;
  tick.last_limit_charge = now;
  if (!app.settings.time_limits_on || app.settings.time_limits.empty()) return;

  const auto elapsed_ms = static_cast<uint64_t>(elapsed / milliseconds(1));
  const uint64_t ms = std::min(elapsed_ms, kMostMsPerPass) + tick.limit_carry_ms;
  tick.limit_carry_ms = static_cast<uint32_t>(ms % 1000);
  if (ms >= 1000) {
    const uint32_t home = app.win.id;
    if (switch_to_window(app, newest_normal_window(app)) && app.win.window &&
        !app.win.window->is(platform::Window::Minimized) && foreground_window_index(app))
      charge(app, limits, ms / 1000);
    switch_to_window(app, home);
  }
  limits.save_usage(app);
}

}  // namespace orvel::win
