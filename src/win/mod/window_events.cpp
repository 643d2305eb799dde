// Window events of the browser's windows, by the role of the native window
// they name: the main window (chrome and pages) or its popup layer.

#include "core/settings/settings.h"
#include "win/app/popup_state.h"
#include "win/app/view_layout.h"
#include "win/app/window_state.h"
#include "win/media/mini_player.h"
#include "win/mod/handle_event.h"
#include "win/multiwin/window_build.h"
#include "win/multiwin/window_list.h"
#include "win/sys/native.h"

namespace orvel::win {
namespace {

using platform::WindowEvent;

// Routes a native window event to the browser window it belongs to and reports whether it was
// taken. The mini player is asked first; otherwise the native id is matched to a window record and
// a role, and that window is switched to before anything acts. The handlers therefore work on
// app.win without being told which window they serve. Focus changes are dealt with ahead of the
// split by role, and a popup otherwise reacts to a close request alone.
enum class Role { Main, Popup };

struct Found {
  uint32_t window = 0;
  Role role = Role::Main;
};

std::optional<Role> role_in(const WindowRecord& w, uint64_t native) {
  if (w.window && w.window->id() == native) return Role::Main;
  if (w.popup_window && w.popup_window->id() == native) return Role::Popup;
  return std::nullopt;
}

// Looks at app.win first, then at the records in app.windows. The result holds the window's id,
// not a reference to its record, so it stays usable across the switch that follows.
std::optional<Found> find_window(const App& app, uint64_t native) {
  if (auto role = role_in(app.win, native)) return Found{app.win.id, *role};
  for (const WindowRecord& w : app.windows)
    if (auto role = role_in(w, native)) return Found{w.id, *role};
  return std::nullopt;
}

constexpr int kLeftButton = 1;

void on_main_window_event(App& app, LoopServices& services, const WindowEvent& event) {
  switch (event.kind) {
    case WindowEvent::Resized:
    case WindowEvent::ScaleChanged:
      if (app.win.window) app.win.window->set_button_inset(kButtonInsetX, kButtonInsetY);
      close_popup_logged(app, "cửa sổ đổi kích thước");
      relayout(app);
      app.win.state_dirty = true;
      break;
    case WindowEvent::Moved:
      close_popup_logged(app, "cửa sổ di chuyển");
      services.place_toolbar_on_move(app);
      break;
    // Only raises a flag; nothing is closed while the event is being handled.
    case WindowEvent::CloseRequested: app.close_pending = true; break;
    case WindowEvent::CursorMoved: services.hover_edges(app, event.cx, event.cy); break;
    case WindowEvent::CursorLeft: services.cursor_left(app); break;
    case WindowEvent::MouseButton:
      if (event.button == kLeftButton) services.press_edges(app, event.flag);
      break;
    case WindowEvent::ButtonsChanged: app.win.state_dirty = true; break;
    case WindowEvent::ThemeChanged:
      // The && order matters: window_theme_changed runs for every theme event, even when the
      // settings fix a theme and the window state is left alone.
      if (window_theme_changed(event.window, event.flag ? ThemeSeen::Dark : ThemeSeen::Light) &&
          app.settings.theme == Theme::System) {
        apply_window_state(app);
        app.win.state_dirty = true;
      }
      break;
    default: break;
  }
}

}  // namespace

bool on_window_event(App& app, LoopServices& services, const WindowEvent& event) {
  if (on_mini_player_window_event(app, event)) return true;
  const auto found = find_window(app, event.window);
  // False covers both a native id no record holds and a switch that failed; past this line app.win
  // is the event's window.
  if (!found || !switch_to_window(app, found->window)) return false;

  if (event.kind == WindowEvent::Focused) {
    if (event.flag) {
      // Focus gained by a popup, or by a window of another kind than Normal, is not noted, yet the
      // event still counts as handled.
      if (found->role != Role::Popup && app.win.kind.kind == WindowKind::Normal) note_window_focus(app, app.win.id);
    } else {
      on_window_timer(app);
    }
    return true;
  }
  if (found->role == Role::Main) {
    on_main_window_event(app, services, event);
  } else if (event.kind == WindowEvent::CloseRequested) {
    close_popup_logged(app, "Alt+F4 trên popup");
  }
  return true;
}

}  // namespace orvel::win
