// The privacy counters the content views keep, added up in the browser's
// statistics, and the UI snapshot for the chrome page.

#include <chrono>
#include <utility>

#include "core/log/log.h"
#include "core/tabs/store.h"
#include "win/app/bookmark_stores.h"
#include "win/app/tick_deadline.h"
#include "win/app/ui_state.h"
#include "win/mod/tick_parts.h"

namespace orvel::win {
namespace {

// Counter changes alone send a window's snapshot at most this often.
constexpr std::chrono::seconds kCounterPushEvery{1};
constexpr uint64_t kDayMs = 86'400'000;

// What the view counted since the tab last looked; a smaller count means
// a new page started counting from 0.
uint64_t increase(uint32_t& stored, uint32_t now) {
  const uint64_t added = now >= stored ? now - stored : now;
  stored = now;
  return added;
}

}  // namespace

void count_privacy(App& app, bool counters_marked) {
  if (!counters_marked) return;
  uint64_t blocked = 0, cookies = 0;
  bool shown_changed = false;
  for (auto& [id, view] : app.win.views) {
    tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
    if (!tab || !view.state) continue;
    // The view says how many requests came since the last look: the page's
    // own count may have started again and passed the tab's meanwhile.
    blocked += std::exchange(view.state->blocked_uncounted, 0);
    shown_changed |= std::exchange(tab->blocked, view.state->blocked) != view.state->blocked;
    cookies += increase(tab->cookies_blocked, view.state->cookies_blocked);
  }
  const uint64_t upgrades = std::exchange(app.content->https_upgrades, 0);

  filters::PrivacyStats& stats = app.stats;
  const int64_t now_ms = log::epoch_ms_now();
  const uint64_t day = now_ms > 0 ? static_cast<uint64_t>(now_ms) / kDayMs : 0;
  if (day != stats.day) {
    stats.day = day;
    stats.today_blocked = stats.today_cookies_blocked = 0;
  }
  stats.total_blocked += blocked;
  stats.total_cookies_blocked += cookies;
  stats.today_blocked += blocked;
  stats.today_cookies_blocked += cookies;
  stats.total_https_upgrades += upgrades;
  if (blocked || cookies || upgrades || shown_changed) app.tick.counters_changed.insert(app.win.id);
}

void push_ui_state(App& app) {
  const Instant now = app.platform.now();
  TickState& tick = app.tick;
  const uint32_t id = app.win.id;
  if (tick.counters_changed.contains(id) && !app.win.state_dirty) {
    const auto last = tick.last_push.find(id);
    const Instant due = last == tick.last_push.end() ? now : last->second + kCounterPushEvery;
    if (due <= now)
      app.win.state_dirty = true;
    else
      bring_deadline_forward(app, due);
  }
  if (!app.win.state_dirty || !app.win.shell_ready) return;
  tick.counters_changed.erase(id);
  tick.last_push[id] = now;
  app.win.state_dirty = false;
  AppBookmarkLookup bookmarks(app);
  send_ui_state_changes(app, &bookmarks);
}

}  // namespace orvel::win
