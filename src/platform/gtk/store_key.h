#pragma once

#include <string>

#include "platform/platform.h"

namespace orvel::platform::gtk {

// The key of a store's context in the platform's maps, also the folder of
// its website data below the views' folder. Private views share the UI
// context.
std::string context_key(ViewSpec::Store store, const Uuid& id);

}  // namespace orvel::platform::gtk
