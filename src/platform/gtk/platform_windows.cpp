/*
 * Creates windows, maps their widgets to WindowImpl objects and turns raw GDK pointer events into
 * WindowEvents. on_gdk_event reports an event first and then passes it to GTK, so both see it. The
 * map holds plain pointers, so an entry must go before its window is destroyed.
 */
#include "platform/gtk/platform_impl.h"

#include <utility>

#include "platform/gtk/menu.h"
#include "platform/gtk/window_impl.h"

namespace orvel::platform::gtk {

Result<std::unique_ptr<Window>> GtkPlatform::create_window(const WindowSpec& spec) {
  if (!on_main_thread()) return fail("not on the main thread");
  return std::unique_ptr<Window>(std::make_unique<WindowImpl>(*this, spec));
}

void GtkPlatform::add_window(GtkWidget* widget, WindowImpl* window) {
  windows_[widget] = window;
}

void GtkPlatform::remove_window(GtkWidget* widget) {
  windows_.erase(widget);
}

// Pointer events reach the browser from every window, even where a web
// view takes them for itself.
void GtkPlatform::on_gdk_event(GdkEvent* event, gpointer self) {
  static_cast<GtkPlatform*>(self)->pointer_event(event);
  gtk_main_do_event(event);
}

void GtkPlatform::pointer_event(GdkEvent* event) {
  GdkEventType type = gdk_event_get_event_type(event);
  // GDK's double-click and triple-click types are left out: those clicks also arrive as ordinary
  // presses and would count twice.
  if (type != GDK_MOTION_NOTIFY && type != GDK_BUTTON_PRESS && type != GDK_BUTTON_RELEASE && type != GDK_LEAVE_NOTIFY)
    return;
  GdkWindow* gdk_window = gdk_event_get_window(event);
  if (!gdk_window || !host_) return;
  gpointer user_data = nullptr;
  // GTK stores the owning widget as a GDK window's user data. Going to the toplevel first leads
  // from a child, such as a web view's, to the key used in windows_.
  gdk_window_get_user_data(gdk_window_get_toplevel(gdk_window), &user_data);
  auto it = windows_.find(static_cast<GtkWidget*>(user_data));
  if (it == windows_.end()) return;
  WindowEvent e{.window = it->second->id()};
  if (type == GDK_LEAVE_NOTIFY) {
    // Only leaving the toplevel itself counts, not moving between its children.
    if (gdk_window != gdk_window_get_toplevel(gdk_window) || event->crossing.detail == GDK_NOTIFY_INFERIOR) return;
    e.kind = WindowEvent::CursorLeft;
  } else if (type == GDK_MOTION_NOTIFY) {
    gdouble rx = 0, ry = 0;
    // Root coordinates, because the event's own are relative to whichever child window received
    // it. With rx 300, scale 2 and inner.x 100, cx is 300 * 2 - 100 = 500.
    gdk_event_get_root_coords(event, &rx, &ry);
    RectPx inner = it->second->inner_px();
    double scale = it->second->scale();
    e.kind = WindowEvent::CursorMoved;
    e.cx = rx * scale - inner.x;
    e.cy = ry * scale - inner.y;
  } else {
    guint button = 0;
    gdk_event_get_button(event, &button);
    e.kind = WindowEvent::MouseButton;
    e.button = static_cast<int>(button);
    e.flag = type == GDK_BUTTON_PRESS;
  }
  window_event(e);
}

void GtkPlatform::install_menu(std::vector<Menu> menus, MenuHandler on_item) {
  keys_ = KeyTable(menus, std::move(on_item));
}

}  // namespace orvel::platform::gtk
