#pragma once

// HTTPS-only for a content view: its main frame's plain-http loads are
// dropped and asked for again over https (the main loop loads them on
// `HttpsUpgrade`, and the upgrade is counted); when that secure load
// fails, the tab hears the plain address (`HttpsBlocked`) once the load
// has ended, so that the chrome offers it over http.

#include <memory>

#include "platform/platform.h"
#include "win/content/content_registry.h"

namespace orvel::win {

// Sets `hooks.insecure_navigation` and wraps `committed`, `load_failed`
// and `cert_error` (set before): a certificate the upgraded load failed
// on is no danger the user met, only the site's lack of https.
void add_https_only_hooks(platform::ViewHooks& hooks, const std::shared_ptr<PolledView>& entry,
                          const std::shared_ptr<ContentRegistry>& registry);

}  // namespace orvel::win
