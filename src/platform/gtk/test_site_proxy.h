#pragma once

#include <webkit2/webkit2.h>

#include "platform/gtk/gtk_platform.h"

#ifdef ORVEL_TEST_SEAMS
namespace orvel::platform::gtk {

// Routes a context's network through the tests' site proxy and accepts the
// proxy's certificate for its hosts.
Status route_to_test_site_proxy(WebKitWebContext* context, const TestSiteProxy& proxy);

}  // namespace orvel::platform::gtk
#endif
