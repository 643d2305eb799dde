#pragma once

// Requests the content rules refused. The engine reports them to no view:
// the browser's module in the web processes (web_process/) counts them per
// page and tells the page's view, which hands the count to its hooks.

#include <webkit2/webkit2.h>

namespace orvel::platform::gtk {

class ViewImpl;

// Hands the counts the view's page sends to the view's hooks.
void watch_blocked_requests(ViewImpl& view);

}  // namespace orvel::platform::gtk
