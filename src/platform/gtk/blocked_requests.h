#pragma once

// Requests the content rules refused. The engine reports them to no view:
// a module it loads into the web processes (blocked_counter/) counts them
// per page and tells the page's view, which hands the count to its hooks.

#include <webkit2/webkit2.h>

namespace orvel::platform::gtk {

class ViewImpl;

// Has the context's web processes load the counting module, from
// `web-extensions/` beside the program (or, for the test and measuring
// programs of a build, one folder further up). Without the folder nothing
// is counted, which the log says.
void load_blocked_counter(WebKitWebContext* context);

// Hands the counts the view's page sends to the view's hooks.
void watch_blocked_requests(ViewImpl& view);

}  // namespace orvel::platform::gtk
