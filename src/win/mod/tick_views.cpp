// Window duties over the tab views: captures of the active page, hiding
// views that were kept on screen for a moment, and sleeping idle tabs.

#include <chrono>
#include <vector>

#include "core/log/log.h"
#include "win/app/split_layout.h"
#include "win/app/tab_lifecycle.h"
#include "win/content/view_ops.h"
#include "win/mod/tick_parts.h"

namespace orvel::win {
namespace {

using std::chrono::seconds;

constexpr seconds kAmbientRecapture{3};
constexpr seconds kSleepPassEvery{60};

// The chrome floats over the pages in a toolbar window of its own: the
// ambient colours then have nothing to tint.
bool chrome_in_toolbar(const App& app) {
  return app.win.float_chrome && app.settings.tab_layout == TabLayout::Horizontal;
}

bool ambient_captures(const App& app) {
  const Settings& s = app.settings;
  return s.ambient_chrome && !chrome_in_toolbar(app) && s.thumbnails && !app.safe_mode;
}

bool captures_wanted(const App& app) {
  return (app.settings.tab_previews && !app.safe_mode) || ambient_captures(app);
}

// Removes and returns the entries of `due_at` whose instant has come.
std::vector<uint64_t> take_due(std::map<uint64_t, Instant>& due_at, Instant now) {
  std::vector<uint64_t> taken;
  for (auto it = due_at.begin(); it != due_at.end();) {
    if (it->second <= now) {
      taken.push_back(it->first);
      it = due_at.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

}  // namespace

void offer_views_due(const App& app, NextDue& due) {
  if (app.settings.sleeping_tabs) due.after(app.win.sleep_checked_at, kSleepPassEvery);
  const auto active = app.win.tabs.active;
  if (!active || app.win.overview_open || !ambient_captures(app)) return;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *active);
  if (!tab || !tab->audible || tab->sleeping) return;
  const auto last = app.win.last_capture.find(*active);
  due.at(last == app.win.last_capture.end() ? due.now() : last->second + kAmbientRecapture);
}

void run_capture_duties(App& app, TickUpkeep& upkeep) {
  const Instant now = app.platform.now();
  const auto active = app.win.tabs.active;
  for (uint64_t tab : take_due(app.win.capture_due, now))
    if (tab == active && !app.win.overview_open && captures_wanted(app)) upkeep.capture_page(app, tab);

  // An audible page changes while nobody switches tabs: its colours are
  // taken again every few seconds.
  if (!active || app.win.overview_open || !ambient_captures(app)) return;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, *active);
  if (!tab || !tab->audible || tab->sleeping || app.win.capture_due.contains(*active)) return;
  const auto last = app.win.last_capture.find(*active);
  if (last == app.win.last_capture.end() || now - last->second > kAmbientRecapture) app.win.capture_due[*active] = now;
}

void hide_due_views(App& app) {
  for (uint64_t tab : take_due(app.win.hide_at, app.platform.now())) {
    if (tab == app.win.tabs.active || is_shown_pane(app, tab)) continue;
    if (auto it = app.win.views.find(tab); it != app.win.views.end()) hide_view(it->second);
  }
}

// The pass is the window's own: a window that is not active at the minute
// still gets its tabs put to sleep.
void sleep_idle_tabs(App& app) {
  const Instant now = app.platform.now();
  if (!app.settings.sleeping_tabs || now - app.win.sleep_checked_at <= kSleepPassEvery) return;
  app.win.sleep_checked_at = now;
  const int64_t threshold = int64_t{app.settings.sleep_after_minutes} * 60'000;
  const int64_t now_ms = log::epoch_ms_now();
  std::vector<uint64_t> idle;
  for (const tabs::Tab& t : app.win.tabs.tabs)
    if (t.id != app.win.tabs.active && !t.sleeping && !t.audible && !t.pinned && now_ms - t.last_active > threshold)
      idle.push_back(t.id);
  for (uint64_t id : idle)
    if (app.win.views.contains(id) && !is_shown_pane(app, id)) sleep_tab(app, id);
}

}  // namespace orvel::win
