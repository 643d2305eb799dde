#include "platform/gtk/expose_repaint.h"

#include <gdk/gdkx.h>

namespace orvel::platform::gtk {

namespace {

// Runs ahead of the toolkit's own handling of each event of the window,
// which still sees every event.
GdkFilterReturn on_x_event(GdkXEvent* native, GdkEvent*, gpointer data) {
  const auto* event = static_cast<const XEvent*>(native);
  // One repaint for a run of exposures: the last one has no others after it.
  if (event->type == Expose && event->xexpose.count == 0)
    gdk_window_invalidate_rect(static_cast<GdkWindow*>(data), nullptr, TRUE);
  return GDK_FILTER_CONTINUE;
}

void on_realize(GtkWidget* widget, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window && GDK_IS_X11_WINDOW(window)) gdk_window_add_filter(window, on_x_event, window);
}

void on_unrealize(GtkWidget* widget, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window && GDK_IS_X11_WINDOW(window)) gdk_window_remove_filter(window, on_x_event, window);
}

}  // namespace

void repaint_every_expose(GtkWidget* window) {
  g_signal_connect(window, "realize", G_CALLBACK(on_realize), nullptr);
  g_signal_connect(window, "unrealize", G_CALLBACK(on_unrealize), nullptr);
  if (gtk_widget_get_realized(window)) on_realize(window, nullptr);
}

}  // namespace orvel::platform::gtk
