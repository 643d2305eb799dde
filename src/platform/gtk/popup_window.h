#pragma once

#include <webkit2/webkit2.h>

namespace orvel::platform::gtk {

// A window a page opened and the browser allowed (a sign-in pop-up): a view
// related to the opener (same context, scripts and settings) in a window of
// its own, shown when the page is ready and gone when the page closes it.
// Nothing of it reaches the browser. Returns the new view for the engine.
GtkWidget* open_popup_window(WebKitWebView* opener);

}  // namespace orvel::platform::gtk
