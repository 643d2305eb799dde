/*
 * Describes the active window itself to the chrome page, and works without a native window too: it
 * then counts as not maximized and the button room is a default one.
 */
#include <nlohmann/json.hpp>

#include "win/app/appearance.h"
#include "win/app/ui_state_parts.h"

namespace orvel::win {

json::Value window_json(const App& app) {
  const bool maximized = app.win.window && app.win.window->is(platform::Window::Maximized);
  json::Value out = json::Value::object();
  out["maximized"] = maximized;
  // Either the user's fullscreen or a tab's own counts, so the page sees one flag for both.
  out["fullscreen"] = app.win.fullscreen || app.win.fullscreen_tab.has_value();
  out["glass"] = "none";
  out["dark"] = shows_dark(app);
  out["win11"] = app.win11;
  out["float"] = app.settings.tab_layout == TabLayout::Horizontal && app.win.float_chrome;
  out["kind"] = kind_name(app.win.kind.kind);
  // Where the system's window buttons sit over the chrome, for its room.
  const platform::Window::ButtonRoom room =
      app.win.window ? app.win.window->button_room() : platform::Window::ButtonRoom{};
  out["buttons"] = {{"left", room.left}, {"right", room.right}};
  return out;
}

}  // namespace orvel::win
