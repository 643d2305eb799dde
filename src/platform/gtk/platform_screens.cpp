/*
 * Reads monitors and the pointer from GDK's default display and turns GDK's logical units into
 * pixels by whole-number scale factors. screens() and screen_of() both use ordered_monitors, so an
 * index from one fits the list of the other while the set of monitors stays the same. With no
 * display the results are an empty list, no index, scale 1, a default point and no buttons.
 */
#include "platform/gtk/platform_impl.h"

#include <algorithm>
#include <cmath>

#include "platform/gtk/window_impl.h"

namespace orvel::platform::gtk {

namespace {

// The monitors with the primary one first, as screens() lists them.
std::vector<GdkMonitor*> ordered_monitors(GdkDisplay* display) {
  // With monitors A, B, C and B primary the list is B, A, C. With no primary one, GDK's own order
  // stays.
  std::vector<GdkMonitor*> out;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  if (primary) out.push_back(primary);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
    if (GdkMonitor* m = gdk_display_get_monitor(display, i); m != primary) out.push_back(m);
  return out;
}

}  // namespace

double GtkPlatform::primary_scale() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  // Some displays name no primary monitor, as under Wayland; the first one then stands in.
  if (!monitor && display && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
  return scale > 0 ? scale : 1;
}

std::vector<Screen> GtkPlatform::screens() {
  std::vector<Screen> out;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return out;
  for (GdkMonitor* m : ordered_monitors(display)) {
    GdkRectangle g, w;
    gdk_monitor_get_geometry(m, &g);
    gdk_monitor_get_workarea(m, &w);
    int s = gdk_monitor_get_scale_factor(m);
    // The origin is scaled along with the size: a monitor at x 1920, 1920 wide, with scale 2 is
    // listed at x 3840, 3840 wide.
    out.push_back({{g.x * s, g.y * s, g.width * s, g.height * s},
                   static_cast<double>(s),
                   {w.x * s, w.y * s, w.width * s, w.height * s}});
  }
  return out;
}

PointPx GtkPlatform::cursor_px() {
  if (!on_main_thread()) return {};
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return {};
  gint x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  double s = primary_scale();
  return {static_cast<int32_t>(std::lround(x * s)), static_cast<int32_t>(std::lround(y * s))};
}

uint32_t GtkPlatform::pressed_buttons() {
  if (!on_main_thread()) return 0;
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return 0;
  GdkModifierType mask{};
  gdk_window_get_device_position(gdk_get_default_root_window(), pointer, nullptr, nullptr, &mask);
  // The bits are 1 for left, 2 for right and 4 for middle, while GDK counts middle as button 2 and
  // right as 3. Left and right held together give 1 | 2 = 3.
  return ((mask & GDK_BUTTON1_MASK) ? 1u : 0u) | ((mask & GDK_BUTTON3_MASK) ? 2u : 0u) |
         ((mask & GDK_BUTTON2_MASK) ? 4u : 0u);
}

std::optional<size_t> GtkPlatform::screen_of(const Window& window) {
  auto* impl = dynamic_cast<const WindowImpl*>(&window);
  // A widget has no GdkWindow until it is realized, so a window not yet realized is on no screen.
  GdkWindow* gw = impl && impl->widget() ? gtk_widget_get_window(impl->widget()) : nullptr;
  GdkDisplay* display = gdk_display_get_default();
  if (!gw || !display) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gw);
  auto monitors = ordered_monitors(display);
  auto it = std::find(monitors.begin(), monitors.end(), monitor);
  if (it == monitors.end()) return std::nullopt;
  return static_cast<size_t>(it - monitors.begin());
}

}  // namespace orvel::platform::gtk
