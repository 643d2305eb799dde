#pragma once

#include <gtk/gtk.h>

namespace orvel::platform::gtk {

class WindowImpl;

// The close, minimise and zoom buttons of an undecorated browser window:
// close asks the browser (as the title bar's close would), minimise
// iconifies, zoom toggles maximised. Hidden until placed.
GtkWidget* make_window_buttons(WindowImpl& window);
// Puts the buttons' row at (x, y) pt: x its left edge, y its vertical centre.
void place_window_buttons(GtkWidget* buttons, double x, double y);

}  // namespace orvel::platform::gtk
