#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "platform/platform.h"

namespace orvel::platform::gtk {

class GtkPlatform;

// The application menus become keyboard accelerators only: there is no
// global menu bar here, and a bar in the window would cover the chrome
// page. The group is attached to every window the platform makes.
GtkAccelGroup* build_accelerators(GtkPlatform& platform, const std::vector<Menu>& menus,
                                  std::function<void(std::string id)> on_item);

}  // namespace orvel::platform::gtk
