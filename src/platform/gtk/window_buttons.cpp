/*
 * Builds and runs the window buttons as two overlay rows, filled from the desktop's layout string.
 * The layout is parsed into names for each side, and each name becomes a button whose widget name
 * later decides its glyph and whether a change of maximised state concerns it. Rows are filled on
 * construction but stay hidden until a position is given; that position is remembered and applied
 * again after each rebuild. Clicks go back to the window, which the buttons refer to without
 * owning it.
 */
#include "platform/gtk/window_buttons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gtk/window_impl.h"

namespace orvel::platform::gtk {

namespace {

// Used when there are no toolkit settings or they hold no layout. Parsed, it leaves the left row
// empty, since "menu" is dropped, and puts three buttons on the right.
constexpr std::string_view kDefaultLayout = "menu:minimize,maximize,close";
// Square buttons of a fixed size and spacing: the room they take is known
// without asking the toolkit to measure them (a measure taken while the
// window is first laid out leaves the window's views unallocated).
constexpr int kButton = 28;  // pt
constexpr int kSpacing = 2;  // pt

void on_close(GtkButton* b, gpointer) {
  // The same road as the title bar's close: the browser decides.
  gtk_window_close(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(b))));
}

void on_minimize(GtkButton*, gpointer window) {
  static_cast<WindowImpl*>(window)->set(Window::Minimized, true);
}

// The new state is the opposite of what the window reports at the click, not of the glyph last
// drawn.
void on_maximize(GtkButton*, gpointer window) {
  auto* w = static_cast<WindowImpl*>(window);
  w->set(Window::Maximized, !w->is(Window::Maximized));
}

// The button's glyph, in the theme's text colour of the button's state: a
// bar, a square (two when maximised) or a cross. Drawn rather than taken
// from the icon theme: icon images in these rows, made while the window is
// first laid out, leave the window's views unallocated.
gboolean draw_glyph(GtkWidget* b, cairo_t* cr, gpointer) {
  GtkStyleContext* style = gtk_widget_get_style_context(b);
  GdkRGBA color;
  gtk_style_context_get_color(style, gtk_style_context_get_state(style), &color);
  const double cx = gtk_widget_get_allocated_width(b) / 2.0, cy = gtk_widget_get_allocated_height(b) / 2.0;
  // Half the glyph's side: the glyphs span 9 units around the button's centre.
  constexpr double r = 4.5;
  const std::string_view name = gtk_widget_get_name(b);
  cairo_save(cr);
  gdk_cairo_set_source_rgba(cr, &color);
  cairo_set_line_width(cr, 1.5);
  if (name == "close") {
    cairo_move_to(cr, cx - r, cy - r);
    cairo_line_to(cr, cx + r, cy + r);
    cairo_move_to(cr, cx + r, cy - r);
    cairo_line_to(cr, cx - r, cy + r);
  } else if (name == "minimize") {
    // Raised by half the 1.5 line width, so the bar's lower edge lands exactly on cy + r, the
    // bottom of the glyph's box.
    cairo_move_to(cr, cx - r, cy + r - 0.75);
    cairo_line_to(cr, cx + r, cy + r - 0.75);
  } else if (g_object_get_data(G_OBJECT(b), "maximized")) {
    // The front square has side 6.5, from (cx - 4.5, cy - 2) to (cx + 2, cy + 4.5). The path after
    // it traces only the part of the back square that shows, ending on the front square's right
    // edge, so no lines cross inside the front one.
    cairo_rectangle(cr, cx - r, cy - r + 2.5, 2 * r - 2.5, 2 * r - 2.5);
    cairo_move_to(cr, cx - r + 2.5, cy - r + 2.5);
    cairo_line_to(cr, cx - r + 2.5, cy - r);
    cairo_line_to(cr, cx + r, cy - r);
    cairo_line_to(cr, cx + r, cy + r - 2.5);
    cairo_line_to(cr, cx + r - 2.5, cy + r - 2.5);
  } else {
    cairo_rectangle(cr, cx - r, cy - r, 2 * r, 2 * r);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  return FALSE;
}

GtkWidget* button(std::string_view name, WindowImpl& window, bool maximized) {
  const bool close = name == "close", minimize = name == "minimize";
  GtkWidget* b = gtk_button_new();
  if (maximized) g_object_set_data(G_OBJECT(b), "maximized", GINT_TO_POINTER(1));
  // Connected after the default handler, so the glyph is painted over the button's own background
  // instead of under it.
  g_signal_connect_after(b, "draw", G_CALLBACK(draw_glyph), nullptr);
  // draw_glyph and show_maximized tell the buttons apart by this name. The string is built because
  // a string_view need not end in a null character.
  gtk_widget_set_name(b, std::string(name).c_str());
  gtk_widget_set_size_request(b, kButton, kButton);
  gtk_widget_set_can_focus(b, FALSE);
  gtk_widget_set_valign(b, GTK_ALIGN_CENTER);
  gtk_button_set_relief(GTK_BUTTON(b), GTK_RELIEF_NONE);
  gtk_widget_set_tooltip_text(b, close ? "Đóng" : minimize ? "Thu nhỏ" : maximized ? "Khôi phục" : "Phóng to");
  GtkStyleContext* style = gtk_widget_get_style_context(b);
  gtk_style_context_add_class(style, "titlebutton");
  gtk_style_context_add_class(style, std::string(name).c_str());
  // The window is passed as a bare pointer, so it must outlive the button's signal connection.
  g_signal_connect(b, "clicked", G_CALLBACK(close ? on_close : minimize ? on_minimize : on_maximize), &window);
  return b;
}

GtkWidget* row(GtkOverlay* overlay, GtkAlign side) {
  GtkWidget* r = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kSpacing);
  gtk_widget_set_halign(r, side);
  gtk_widget_set_valign(r, GTK_ALIGN_START);
  // Keeps a show_all on the surrounding window from revealing the row before place() has
  // positioned it.
  gtk_widget_set_no_show_all(r, TRUE);
  gtk_overlay_add_overlay(overlay, r);
  return r;
}

int count(GtkWidget* row) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(row));
  const int n = static_cast<int>(g_list_length(children));
  g_list_free(children);
  return n;
}

}  // namespace

// The names returned are views into layout, so its text must outlive the result. Without a colon
// all names go left. For "close:minimize,close" the left side gets close and the right only
// minimize.
ButtonSides parse_button_layout(std::string_view layout) {
  ButtonSides sides;
  const size_t colon = layout.find(':');
  auto take = [](std::string_view part, std::vector<std::string_view>& out) {
    while (!part.empty()) {
      const size_t comma = part.find(',');
      std::string_view name = part.substr(0, comma);
      while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      // Unknown names, empty entries and repeats within a side are dropped here, the first mention
      // keeping its place.
      if ((name == "minimize" || name == "maximize" || name == "close") && std::ranges::find(out, name) == out.end())
        out.push_back(name);
      if (comma == std::string_view::npos) break;
      part.remove_prefix(comma + 1);
    }
  };
  take(layout.substr(0, colon), sides.left);
  if (colon != std::string_view::npos) take(layout.substr(colon + 1), sides.right);
  // A button named on both sides stays on the first.
  std::erase_if(sides.right, [&](std::string_view n) { return std::ranges::find(sides.left, n) != sides.left.end(); });
  return sides;
}

WindowButtons::WindowButtons(WindowImpl& window, GtkOverlay* overlay)
    : window_(window), left_(row(overlay, GTK_ALIGN_START)), right_(row(overlay, GTK_ALIGN_END)) {
  arrange();
}

void WindowButtons::fill(GtkWidget* r, const std::vector<std::string_view>& names) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(r));
  // The list is the caller's own copy, so destroying the children does not disturb the walk; only
  // the list itself is freed afterwards.
  for (GList* l = children; l; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
  g_list_free(children);
  for (std::string_view name : names) {
    GtkWidget* b = button(name, window_, maximized_);
    gtk_box_pack_start(GTK_BOX(r), b, FALSE, FALSE, 0);
    gtk_widget_show(b);
  }
}

void WindowButtons::arrange() {
  gchar* layout = nullptr;
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_get(settings, "gtk-decoration-layout", &layout, nullptr);
  const ButtonSides sides = parse_button_layout(layout ? std::string_view(layout) : kDefaultLayout);
  fill(left_, sides.left);
  fill(right_, sides.right);
  // Freed only after both rows are filled, because the names in sides point into this text.
  g_free(layout);
  // A rebuild can empty a row or fill an empty one, so placing again refreshes which rows show.
  // Before the first placement they stay hidden.
  if (placed_) place(x_, y_);
}

void WindowButtons::place(double x, double y) {
  x_ = x, y_ = y, placed_ = true;
  for (GtkWidget* r : {left_, right_}) {
    const int inset = std::max(0, static_cast<int>(std::lround(x)));
    gtk_widget_set_margin_start(r, inset);
    gtk_widget_set_margin_end(r, inset);
    // Turns the centre into a top margin: y = 20 gives 20 - 14 = 6, while y = 10 would give -4 and
    // is held at 0.
    gtk_widget_set_margin_top(r, std::max(0, static_cast<int>(std::lround(y - kButton / 2.0))));
    if (count(r) > 0)
      gtk_widget_show(r);
    else
      gtk_widget_hide(r);
  }
}

// Updates existing maximise buttons in place; the stored flag lets buttons built later by fill()
// start in the right state.
void WindowButtons::show_maximized(bool maximized) {
  if (maximized == maximized_) return;
  maximized_ = maximized;
  for (GtkWidget* r : {left_, right_}) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(r));
    for (GList* l = children; l; l = l->next) {
      GtkWidget* b = GTK_WIDGET(l->data);
      if (g_strcmp0(gtk_widget_get_name(b), "maximize") != 0) continue;
      g_object_set_data(G_OBJECT(b), "maximized", maximized ? GINT_TO_POINTER(1) : nullptr);
      gtk_widget_queue_draw(b);
      gtk_widget_set_tooltip_text(b, maximized ? "Khôi phục" : "Phóng to");
    }
    g_list_free(children);
  }
}

double WindowButtons::room(GtkWidget* r) const {
  const int n = count(r);
  // Three buttons at an inset of 6 need 3 * 28 + 2 * 2 + 2 * 6 = 100; the inset counts on both
  // sides of the row.
  return n == 0 ? 0 : n * kButton + (n - 1) * kSpacing + 2 * x_;
}

}  // namespace orvel::platform::gtk
