#pragma once

// Emptying one data manager's website data: cookies, site storage and
// caches, of every site and age.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace orvel::platform::gtk {

// `done` gets the engine's failure, or "" once the data is gone; it is not
// called when `cancel` (may be none) was cancelled first.
void clear_website_data(WebKitWebsiteDataManager* manager, GCancellable* cancel,
                        std::function<void(std::string error)> done);

}  // namespace orvel::platform::gtk
