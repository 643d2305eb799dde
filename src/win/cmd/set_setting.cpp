#include "win/cmd/set_setting.h"

#include <vector>

#include "core/settings/set_setting.h"
#include "win/app/initial_insets.h"
#include "win/app/space_fixup.h"
#include "win/app/view_background.h"
#include "win/app/window_state.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

bool split_shown(const WindowRecord& w) {
  if (w.split_pending) return true;
  const auto& split = w.tabs.split;
  return split && w.tabs.active && (split->a == *w.tabs.active || split->b == *w.tabs.active);
}

bool layout_changed(const Settings& before, const Settings& after) {
  return before.tab_layout != after.tab_layout || before.sidebar_collapsed != after.sidebar_collapsed ||
         before.sidebar_width != after.sidebar_width;
}

// What the change means for the active window.
void follow_in_window(CommandEnv& env, const Settings& before) {
  App& app = env.app;
  const Settings& after = app.settings;
  if (before.split_view && !after.split_view && split_shown(app.win)) env.services.end_split(app);
  if (layout_changed(before, after)) {
    app.win.insets = initial_insets(after);
    env.services.close_popup(app);
    set_chrome_mode(app);
    env.services.relayout(app);
  }
  if (before.theme != after.theme) {
    apply_window_state(app);
    const uint32_t colour = view_background(app);
    for (auto& [id, view] : app.win.views)
      if (view.view) view.view->set_background(colour);
  }
  app.win.state_dirty = true;
}

}  // namespace

void set_setting(CommandEnv& env, std::string_view key, json::Value value) {
  App& app = env.app;
  const Settings before = app.settings;
  if (!orvel::set_setting(app.settings, key, std::move(value))) return;
  app.settings_dirty = true;

  std::vector<uint32_t> windows{app.win.id};
  for (const WindowRecord& w : app.windows) windows.push_back(w.id);
  for (const uint32_t id : windows)
    if (switch_to_window(app, id)) follow_in_window(env, before);
  switch_to_window(app, windows.front());

  // A page may rewrite the whole list of spaces: no tab stays behind in a
  // space that is gone, out of every strip.
  if (key == "spaces") return_tabs_from_lost_spaces(app);

  env.services.push_settings(app);
  app.win.state_dirty = true;
}

}  // namespace orvel::win
