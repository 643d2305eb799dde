/*
 * Charges elapsed time to the limits of the sites on screen. Each due pass turns the time since
 * the last one into whole seconds, switches to the newest normal window, and charges its active
 * tab and open side app if that window is up and the browser is in front. A charge updates the
 * usage record, marks the window's state for a new snapshot when the minutes left change, and has
 * the covers refreshed when a limit changes status. The pass then switches back to the window it
 * started in.
 */
#include "win/limits/limit_count.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "core/limits/limit_status.h"
#include "core/limits/local_date.h"
#include "core/limits/usage_day.h"
#include "core/log/log.h"
#include "win/app/save_notice.h"
#include "win/limits/limit_rules.h"
#include "win/limits/usage_tracker.h"
#include "win/limits/view_cover.h"
#include "win/mod/tick_parts.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kCountEvery{1000};
// A stalled loop is not charged for more than this at once.
constexpr uint64_t kMostMsPerPass = 5000;

// The address of the side panel's open app when it shows in this window.
std::optional<std::string> side_app_url(const App& app) {
  // The panel belongs to one window at a time; in the others its app is not on screen.
  if (!app.side.open || app.side.host_window != app.win.id) return std::nullopt;
  if (app.win.fullscreen_tab || app.win.fullscreen || app.win.overview_open || app.safe_mode) return std::nullopt;
  const auto found = app.side.views.find(*app.side.open);
  if (found == app.side.views.end() || !found->second.view.view) return std::nullopt;
  return found->second.url;
}

// The limits of what the window shows: its active tab and the side panel's
// open app; each host once.
std::vector<TimeLimit> limits_on_screen(const App& app) {
  std::vector<TimeLimit> found;
  std::set<std::string> hosts;
  auto add = [&](const std::string& url) {
    // A tab and a side app under the same limit add it once, so one second on screen is not
    // charged twice.
    if (auto limit = limit_for_url(app, url); limit && hosts.insert(limit->host).second) found.push_back(*limit);
  };
  if (!app.win.overview_open && app.win.tabs.active)
    if (const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active)) add(tab->url);
  if (std::optional<std::string> url = side_app_url(app)) add(*url);
  return found;
}

void charge(App& app, uint64_t seconds) {
  UsageTracker& tracker = app.usage_tracker;
  const std::string day = limits::local_date_text();
  for (const TimeLimit& limit : limits_on_screen(app)) {
    const limits::LimitUsage before = limits::limit_status(tracker.usage, day, limit);
    // A used-up limit gathers no more time, so its figure stays where it ended.
    if (before.status == limits::LimitStatus::Over) continue;
    limits::add_usage_seconds(tracker.usage, day, limit.host, seconds);
    tracker.dirty = true;
    const limits::LimitUsage after = limits::limit_status(tracker.usage, day, limit);
    const uint64_t minutes = limits::minutes_left(after);
    auto [it, added] = tracker.minutes_left.try_emplace(limit.host, minutes);
    // Most passes leave the minute figure as it was, and then no new snapshot is asked for. A host
    // missing from the map counts as changed.
    if (added || it->second != minutes) {
      it->second = minutes;
      app.win.state_dirty = true;
    }
    // Only a change of status reaches the log and the covers, not each charged second.
    if (after.status == before.status) continue;
    log::info("orvel_browser::win::limits",
              fmt::format("giới hạn thời gian: {} ({} / {} giây)", limits::limit_status_name(after.status), after.used,
                          after.allowed));
    refresh_limit(app, limit.host, after.status == limits::LimitStatus::Over);
  }
}

}  // namespace

void offer_limit_count_due(const App& app, NextDue& due) {
  if (app.settings.time_limits_on && !app.settings.time_limits.empty())
    due.at(app.usage_tracker.last_count + kCountEvery);
}

void count_limit_time(App& app) {
  UsageTracker& tracker = app.usage_tracker;
  const Instant now = app.platform.now();
  const auto elapsed = now - tracker.last_count;
  if (elapsed < kCountEvery) return;
  // Moved on even while limits are off, so switching them on doesn't charge the time before.
  tracker.last_count = now;
  if (!app.settings.time_limits_on || app.settings.time_limits.empty()) return;

  const auto elapsed_ms = static_cast<uint64_t>(elapsed / milliseconds(1));
  // With 990 ms carried and 1016 ms elapsed the sum is 2006: 2 seconds are charged and 6 ms
  // carried on. A gap of 7000 ms counts as 5000.
  const uint64_t ms = std::min(elapsed_ms, kMostMsPerPass) + tracker.carry_ms;
  tracker.carry_ms = ms % 1000;
  const uint32_t home = app.win.id;
  // The charge reads app.win, so the window to be charged has to be the current one first. If a
  // condition fails, the whole seconds of this pass are dropped.
  if (switch_to_window(app, newest_normal_window(app)) && app.win.window &&
      !app.win.window->is(platform::Window::Minimized) && foreground_window_index(app))
    charge(app, ms / 1000);
  // Needed whether or not anything was charged, since the caller goes on with the window it had.
  switch_to_window(app, home);
  if (const std::optional<Status> saved = save_usage(tracker, usage_file_path(), now, false))
    note_save(app, saved_data::kUsage, *saved);
}

}  // namespace orvel::win
