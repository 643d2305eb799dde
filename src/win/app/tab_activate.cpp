// Making a tab the shown one.

#include <nlohmann/json.hpp>

#include <chrono>

#include "core/log/log.h"
#include "core/tabs/operations.h"
#include "win/app/page_post.h"
#include "win/app/split_layout.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/tick_deadline.h"
#include "win/limits/view_cover.h"
#include "win/side/side_views.h"

namespace orvel::win {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kHideLeftViewAfter{1200};
constexpr std::chrono::seconds kHungNoticeQuiet{90};

// The overview gives way to the tab; the toolbar window follows it once it
// exists, the side views once the tab is shown.
void close_overview(App& app) {
  app.win.overview_open = false;
  app.win.overview_due.reset();
  post_to_shell(app, {{"type", "overview"}, {"open", false}});
}

bool chrome_floats_over_pages(const App& app) {
  return app.win.float_chrome && app.settings.tab_layout == TabLayout::Horizontal;
}

// The view of the tab just left: it stays beside the new one as the other
// split pane, is captured for the tab previews and hidden a little later,
// or is hidden at once.
void leave_tab(App& app, uint64_t left, uint64_t shown) {
  if (is_shown_pane(app, left) && is_shown_pane(app, shown)) return;
  auto it = app.win.views.find(left);
  if (it == app.win.views.end()) return;
  TabView& view = it->second;
  if (app.settings.tab_previews && app.settings.thumbnails && !app.safe_mode && view.shown) {
    // Capturing the page for its preview waits for the thumbnails.
    const Instant at = app.platform.now() + kHideLeftViewAfter;
    app.win.hide_at[left] = at;
    bring_deadline_forward(app, at);
    return;
  }
  view.view->hide();
  view.shown = false;
}

// One "tabHung" notice per tab within the quiet time.
void notice_hung_tab(App& app, uint64_t id) {
  const Instant now = app.platform.now();
  auto last = app.tasks.hung_notices.find(id);
  if (last != app.tasks.hung_notices.end() && now - last->second <= kHungNoticeQuiet) return;
  app.tasks.hung_notices[id] = now;
  post_to_shell(app, {{"type", "tabHung"}, {"id", id}});
}

}  // namespace

void activate_tab(App& app, uint64_t id) {
  if (app.win.overview_open) close_overview(app);
  const std::optional<uint64_t> previous = app.win.tabs.active;
  const int64_t now_ms = log::epoch_ms_now();
  if (!tabs::mark_tab_active(app.win.tabs, id, now_ms)) return;
  const bool leaving = previous && *previous != id;

  if (!ensure_tab_view(app, id)) {
    if (leaving && app.win.views.contains(*previous)) tabs::mark_tab_active(app.win.tabs, *previous, now_ms);
    app.win.state_dirty = true;
    return;
  }
  // A view shown again must not be hidden by what was scheduled when it
  // was left.
  app.win.hide_at.erase(id);
  layout_split_views(app, leaving, previous.value_or(0));
  sync_side_view_visibility(app);
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (tab->crashed) app.win.views.at(id).view->reload(false);
  apply_limit_cover(app, id);

  if (app.settings.ambient_chrome && app.settings.thumbnails && !app.safe_mode && !chrome_floats_over_pages(app))
    note_tab_activity(app, id, 250);
  if (leaving) leave_tab(app, *previous, id);
  // The hang watchdog's record waits for the watchdog of pages.

  if (previous != id && tab->unresponsive) notice_hung_tab(app, id);
  app.session_dirty = true;
  app.win.state_dirty = true;
}

}  // namespace orvel::win
