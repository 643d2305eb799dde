#pragma once

#include <webkit2/webkit2.h>

namespace orvel::platform::gtk {

class GtkPlatform;

// Hands every download of the context's views to that view's hooks: the
// start asks the browser for an id and a destination (none refuses it and
// nothing is written), the end reports once, by that id, how it ended,
// also when the view has gone by then.
void watch_downloads(WebKitWebContext* context, GtkPlatform& platform);

// Stops a download the browser no longer hears of, as it ends: nothing is
// reported, and the engine's partial file beside the destination goes at
// once, as the engine's own clean-up would come after the process ended.
void abandon_download(WebKitDownload* download);

}  // namespace orvel::platform::gtk
