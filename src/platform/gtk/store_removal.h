#pragma once

// Removing a profile's data store: the engine empties it, then its folder
// goes. A profile's data must not outlive the profile, so neither an engine
// that never answers nor a folder still being written to at that moment
// keeps it on disk.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/gtk/glib_util.h"

namespace orvel::platform::gtk {

// Empties `context`'s website data (none: nothing to empty), then removes
// `folder`; `done` gets the last failure, or "" once the folder is gone.
void remove_store(Ref<WebKitWebContext> context, std::filesystem::path folder,
                  std::function<void(std::string error)> done);

}  // namespace orvel::platform::gtk
