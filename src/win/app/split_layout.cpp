/*
 * Decides which tabs are on screen and moves their views to match. The pane test, the frame lookup
 * and the layout all take the pair from shown_split_pair, so they agree on a drag's offer as well
 * as on a stored split. The layout places views first and hides second, using each view's shown
 * flag to find those left over.
 */
#include "win/app/split_layout.h"

#include <set>
#include <vector>

#include "win/app/layout.h"
#include "win/app/split_geometry.h"
#include "win/app/tab_lifecycle.h"

namespace orvel::win {

std::optional<std::pair<uint64_t, uint64_t>> shown_split_pair(const App& app) {
  if (!app.settings.split_view || app.win.overview_open || app.win.fullscreen_tab) return std::nullopt;
  // Checked before the stored split, so a drag previews its panes without touching tabs.split.
  if (app.win.split_pending) return std::pair{app.win.split_pending->a, app.win.split_pending->b};
  const auto& split = app.win.tabs.split;
  const auto& active = app.win.tabs.active;
  if (split && active && (*active == split->a || *active == split->b)) return std::pair{split->a, split->b};
  return std::nullopt;
}

bool is_shown_pane(const App& app, uint64_t tab) {
  auto pair = shown_split_pair(app);
  return pair && (pair->first == tab || pair->second == tab);
}

bool active_tab_is_pane(const App& app) {
  const auto& split = app.win.tabs.split;
  const auto& active = app.win.tabs.active;
  // Reads only the stored split, so this can hold while no pair is on screen, for example with the
  // overview open.
  return split && active && (*active == split->a || *active == split->b);
}

double shown_split_ratio(const App& app) {
  if (app.win.split_pending) return app.win.split_pending->ratio;
  return app.win.tabs.split ? app.win.tabs.split->ratio : 0.5;
}

platform::RectPt split_pane_frame(const App& app, uint64_t tab) {
  const platform::RectPt content = content_rect_points(app);
  const auto pair = shown_split_pair(app);
  if (!pair || (pair->first != tab && pair->second != tab)) return content;
  const SplitPanes panes = split_panes(content, shown_split_ratio(app));
  return pair->first == tab ? panes.left : panes.right;
}

void layout_split_views(App& app, bool keep, uint64_t tab) {
  if (app.win.overview_open) return;
  const platform::RectPt content = content_rect_points(app);
  std::vector<std::pair<uint64_t, platform::RectPt>> placed;
  if (auto pair = shown_split_pair(app)) {
    const SplitPanes panes = split_panes(content, shown_split_ratio(app));
    placed = {{pair->first, panes.left}, {pair->second, panes.right}};
  } else if (app.win.tabs.active) {
    placed = {{*app.win.tabs.active, content}};
  }
  std::set<uint64_t> on_screen;
  for (const auto& [id, rect] : placed) {
    // May add the view to the map, so the lookup comes after it; a tab left without a view is
    // skipped.
    if (!ensure_tab_view(app, id)) continue;
    TabView& view = app.win.views.at(id);
    view.view->place(rect);
    view.shown = true;
    on_screen.insert(id);
  }
  for (auto& [id, view] : app.win.views) {
    // activate_tab passes the tab being left with `keep` set, and leave_tab then hides its view or
    // schedules that.
    if (!view.shown || on_screen.contains(id) || (keep && id == tab) || app.win.hide_at.contains(id)) continue;
    view.view->hide();
    view.shown = false;
  }
}

}  // namespace orvel::win
