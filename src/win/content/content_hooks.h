#pragma once

// The callbacks of a content view: each turns what the view reports into an
// application event carrying the view's id.

#include <memory>

#include "platform/platform.h"
#include "win/app/internal_origin.h"
#include "win/content/content_registry.h"
#include "win/content/page_message_budget.h"

namespace orvel::win {

// `entry` is the view's poll entry; the hooks hold it weakly, so a view
// that outlives its entry (never, in practice) reports nothing more of its
// certificate. `origin` serves the view's `orvel:` requests. What the
// view's web pages post goes through `budget`.
platform::ViewHooks content_view_hooks(const AppProxy& proxy, const std::shared_ptr<ViewState>& state,
                                       const std::weak_ptr<PolledView>& entry, InternalOrigin origin,
                                       std::shared_ptr<PageMessageBudget> budget);

}  // namespace orvel::win
