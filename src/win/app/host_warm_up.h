#pragma once

// Looking a host's name up ahead of a likely visit (typed into the address
// bar, pointed at on a page), so that the visit does not wait for it. Only
// the name is resolved; nothing connects.

#include <cstddef>
#include <string_view>

#include "win/app/app.h"

namespace orvel::win {

// Lookups that may run at once; a host asked beyond them is still marked
// and so not asked again soon.
inline constexpr size_t kHostWarmUpsRunning = 4;

// Starts the lookup of `host` on a worker thread unless safe mode is on,
// the setting `preload` is off, the host is not a public-looking name or
// was looked up within two minutes.
void warm_up_host(App& app, std::string_view host);

}  // namespace orvel::win
