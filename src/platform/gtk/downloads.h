#pragma once

#include <webkit2/webkit2.h>

namespace orvel::platform::gtk {

class GtkPlatform;

// Hands every download of the context's views to that view's hooks: the
// start asks the browser for an id and a destination (none refuses it and
// nothing is written), the end reports once, by that id, how it ended,
// also when the view has gone by then.
void watch_downloads(WebKitWebContext* context, GtkPlatform& platform);

}  // namespace orvel::platform::gtk
