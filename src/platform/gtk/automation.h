#pragma once

// WebDriver sessions over one web context: the application they see, and
// the windows they ask for, answered by the platform's automation host.

#include <webkit2/webkit2.h>

namespace orvel::platform::gtk {

class GtkPlatform;

// Lets the context be driven; its sessions ask `platform` for their views.
void allow_context_automation(WebKitWebContext* context, GtkPlatform& platform);

}  // namespace orvel::platform::gtk
