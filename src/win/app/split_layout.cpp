#include "win/app/split_layout.h"

#include "win/app/layout.h"
#include "win/app/tab_lifecycle.h"

namespace orvel::win {

std::optional<std::pair<uint64_t, uint64_t>> shown_split_pair(const App& app) {
  if (!app.settings.split_view || app.win.overview_open || app.win.fullscreen_tab) return std::nullopt;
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

void layout_split_views(App& app, bool keep, uint64_t tab) {
  if (app.win.overview_open) return;
  const std::optional<uint64_t> active = app.win.tabs.active;
  if (active && ensure_tab_view(app, *active)) {
    TabView& shown = app.win.views.at(*active);
    shown.view->place(content_rect_points(app, false));
    shown.shown = true;
  }
  for (auto& [id, view] : app.win.views) {
    if (!view.shown || id == active || (keep && id == tab) || app.win.hide_at.contains(id)) continue;
    view.view->hide();
    view.shown = false;
  }
}

}  // namespace orvel::win
