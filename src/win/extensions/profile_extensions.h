#pragma once

// The installed extensions of the running browser, one list per profile,
// kept in the application state.

#include <string_view>

#include "core/extensions/extension_store.h"
#include "win/app/app.h"

namespace orvel::win {

// The profile's extensions, read from its folder the first time they are
// asked for and kept for the run: the list file is read at most once per
// profile.
extensions::ExtensionStore& profile_extensions(App& app, std::string_view profile);

}  // namespace orvel::win
