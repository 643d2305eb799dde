/*
 * Hands out a profile's extension store from the application state, loading it from the profile's
 * folder on a miss and keeping it there for later calls.
 */
#include "win/extensions/profile_extensions.h"

#include <string>
#include <utility>

#include "core/paths/paths.h"

namespace orvel::win {

extensions::ExtensionStore& profile_extensions(App& app, std::string_view profile) {
  if (auto it = app.extension_stores.find(profile); it != app.extension_stores.end()) return it->second;
  extensions::ExtensionStore store = extensions::load_extension_store(paths::profile_dir(profile));
  return app.extension_stores.emplace(std::string(profile), std::move(store)).first->second;
}

}  // namespace orvel::win
