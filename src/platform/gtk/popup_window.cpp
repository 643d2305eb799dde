/*
 * Opens a separate toplevel window for a view related to an opener. open_popup_window returns the
 * view with its window still hidden; on_ready sizes and shows it when the engine signals
 * readiness, and on_close destroys it along with the view.
 */
#include "platform/gtk/popup_window.h"

#include "platform/gtk/script_dialog.h"

namespace orvel::platform::gtk {

namespace {

constexpr int kDefaultWidth = 500, kDefaultHeight = 640;

void on_ready(WebKitWebView* view, gpointer window) {
  WebKitWindowProperties* properties = webkit_web_view_get_window_properties(view);
  GdkRectangle geometry{};
  webkit_window_properties_get_geometry(properties, &geometry);
  // Width and height fall back separately: a request for width 300 and no height gives 300 by 640.
  gtk_window_set_default_size(GTK_WINDOW(window), geometry.width > 0 ? geometry.width : kDefaultWidth,
                              geometry.height > 0 ? geometry.height : kDefaultHeight);
  gtk_widget_show_all(GTK_WIDGET(window));
}

void on_close(WebKitWebView*, gpointer window) {
  gtk_widget_destroy(GTK_WIDGET(window));
}

}  // namespace

GtkWidget* open_popup_window(WebKitWebView* opener) {
  GtkWidget* view = webkit_web_view_new_with_related_view(opener);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // For a widget outside any window this call returns a non-window widget, hence the type check.
  if (GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(opener)); GTK_IS_WINDOW(top))
    gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(top));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(on_ready), window);
  g_signal_connect(view, "close", G_CALLBACK(on_close), window);
  answer_script_dialogs(WEBKIT_WEB_VIEW(view));
  return view;
}

}  // namespace orvel::platform::gtk
