#pragma once

#include <gtk/gtk.h>

namespace orvel::platform::gtk {

// The whole toplevel `window` is painted again whenever the X server reports
// a part of it uncovered (a popup, a menu or another window went away). The
// toolkit on its own repaints only the uncovered rectangle, and the web
// views paint nothing into a rectangle like that: it would keep the
// window's plain background until the page changed there. Without a
// compositor this is every close of a popup. Lasts as long as the window;
// nothing happens on other displays.
void repaint_every_expose(GtkWidget* window);

}  // namespace orvel::platform::gtk
