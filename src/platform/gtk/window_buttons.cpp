#include "platform/gtk/window_buttons.h"

#include <cmath>

#include "platform/gtk/window_impl.h"

namespace orvel::platform::gtk {

namespace {

constexpr int kButton = 12;  // pt, round

constexpr char kCss[] =
    "button.orvel-wb { min-width: 12px; min-height: 12px; padding: 0; margin: 0; border-radius: 6px;"
    " border: 1px solid rgba(0,0,0,0.15); box-shadow: none; background-image: none; }"
    "button.orvel-wb.close { background-color: #ff5f57; }"
    "button.orvel-wb.minimize { background-color: #febc2e; }"
    "button.orvel-wb.zoom { background-color: #28c840; }";

GtkWidget* button(const char* kind, const char* tooltip) {
  GtkWidget* b = gtk_button_new();
  gtk_widget_set_size_request(b, kButton, kButton);
  gtk_widget_set_can_focus(b, FALSE);
  gtk_widget_set_tooltip_text(b, tooltip);
  GtkStyleContext* style = gtk_widget_get_style_context(b);
  gtk_style_context_add_class(style, "orvel-wb");
  gtk_style_context_add_class(style, kind);
  static GtkCssProvider* provider = [] {
    GtkCssProvider* p = gtk_css_provider_new();
    gtk_css_provider_load_from_data(p, kCss, -1, nullptr);
    return p;
  }();
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  return b;
}

void on_close(GtkButton* b, gpointer) {
  // The same road as the title bar's close: the browser decides.
  gtk_window_close(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(b))));
}

void on_minimize(GtkButton*, gpointer window) {
  static_cast<WindowImpl*>(window)->set(Window::Minimized, true);
}

void on_zoom(GtkButton*, gpointer window) {
  auto* w = static_cast<WindowImpl*>(window);
  w->set(Window::Maximized, !w->is(Window::Maximized));
}

}  // namespace

GtkWidget* make_window_buttons(WindowImpl& window) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_halign(row, GTK_ALIGN_START);
  gtk_widget_set_valign(row, GTK_ALIGN_START);
  GtkWidget* close = button("close", "Đóng");
  GtkWidget* minimize = button("minimize", "Thu nhỏ");
  GtkWidget* zoom = button("zoom", "Phóng to");
  g_signal_connect(close, "clicked", G_CALLBACK(on_close), nullptr);
  g_signal_connect(minimize, "clicked", G_CALLBACK(on_minimize), &window);
  g_signal_connect(zoom, "clicked", G_CALLBACK(on_zoom), &window);
  for (GtkWidget* b : {close, minimize, zoom}) {
    gtk_box_pack_start(GTK_BOX(row), b, FALSE, FALSE, 0);
    gtk_widget_show(b);
  }
  gtk_widget_set_no_show_all(row, TRUE);
  return row;
}

void place_window_buttons(GtkWidget* buttons, double x, double y) {
  gtk_widget_set_margin_start(buttons, std::max(0, static_cast<int>(std::lround(x))));
  gtk_widget_set_margin_top(buttons, std::max(0, static_cast<int>(std::lround(y - kButton / 2.0))));
  gtk_widget_show(buttons);
}

}  // namespace orvel::platform::gtk
