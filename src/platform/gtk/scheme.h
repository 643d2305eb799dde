#pragma once

#include <webkit2/webkit2.h>

#include "platform/platform.h"

namespace orvel::platform::gtk {

class GtkPlatform;

// Serves `orvel:` on a context: each request goes to the handler of the
// view that made it, registered as a secure, CORS-enabled scheme.
void register_orvel_scheme(WebKitWebContext* context, GtkPlatform& platform);

// A reply that finishes `request` exactly once; dropped unanswered, the
// request fails.
SchemeReply scheme_reply(WebKitURISchemeRequest* request);

}  // namespace orvel::platform::gtk
