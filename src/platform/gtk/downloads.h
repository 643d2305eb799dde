#pragma once

#include <webkit2/webkit2.h>

namespace orvel::platform::gtk {

class GtkPlatform;

// Hands every download of the context's views to that view's hooks: the
// start asks the browser for an id and a destination (none refuses it and
// nothing is written), the end reports once, by that id, how it ended,
// also when the view has gone by then.
void watch_downloads(WebKitWebContext* context, GtkPlatform& platform);

// Lets a download that waited for the user's answer go on, as it would
// have when the engine asked where to write it: the view's start hook
// names the destination, or refuses it. One that ended meanwhile stays
// ended.
void resume_download(WebKitDownload* download);

// Drops a download that waited for the user's answer: it has no
// destination yet, so nothing of it was written.
void refuse_download(WebKitDownload* download);

// Stops a download the browser no longer hears of, as it ends: nothing is
// reported, and the engine's partial file beside the destination goes at
// once, as the engine's own clean-up would come after the process ended.
void abandon_download(WebKitDownload* download);

}  // namespace orvel::platform::gtk
