#pragma once

// Requests a view's content rules refused, counted for the page that asked
// for them: the view's count starts again with each document the main
// frame shows, and what it adds waits in the view for the tick, which puts
// it into the tab and the statistics.

#include <memory>

#include "platform/platform.h"
#include "win/content/content_registry.h"

namespace orvel::win {

// Sets `hooks.requests_blocked` and has `committed` and `failure_shown`
// (set before) start the page's count again.
void count_blocked_requests(platform::ViewHooks& hooks, const std::shared_ptr<ViewState>& state,
                            const std::shared_ptr<ContentRegistry>& registry);

}  // namespace orvel::win
