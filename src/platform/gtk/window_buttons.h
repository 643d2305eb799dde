#pragma once

#include <gtk/gtk.h>

#include <string_view>
#include <vector>

namespace orvel::platform::gtk {

class WindowImpl;

// The buttons of one side of a button layout, in order.
struct ButtonSides {
  std::vector<std::string_view> left, right;
};

// The desktop's layout ("close,minimize:maximize", the toolkit's
// gtk-decoration-layout): the window buttons left and right of the colon,
// keeping only minimize, maximize and close.
ButtonSides parse_button_layout(std::string_view layout);

// The window buttons of an undecorated browser window: the toolkit's own
// title-bar buttons, in two rows floating over the top corners of the
// window. Close asks the browser (as the title bar's close would),
// minimise iconifies, maximise toggles. Hidden until placed.
class WindowButtons {
 public:
  WindowButtons(WindowImpl& window, GtkOverlay* overlay);
  // Builds both rows again from the desktop's current layout.
  void arrange();
  // x: inset from the side each row sits on; y: the rows' vertical centre (pt).
  void place(double x, double y);
  // The maximise button shows restore while the window is maximised.
  void show_maximized(bool maximized);
  // Widths (pt) of the left and the right row with their inset; 0 for an empty side.
  double room_left() const { return room(left_); }
  double room_right() const { return room(right_); }

 private:
  double room(GtkWidget* row) const;
  void fill(GtkWidget* row, const std::vector<std::string_view>& names);

  WindowImpl& window_;
  GtkWidget* left_;
  GtkWidget* right_;
  double x_ = 0, y_ = 0;
  bool placed_ = false;
  bool maximized_ = false;
};

}  // namespace orvel::platform::gtk
