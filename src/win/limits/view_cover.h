#pragma once

// The time-limit cover over the pages of a site whose day is used up: tabs
// (ids below 2^48) and side-panel apps alike. The script goes to a view
// only when its covered state must change; a replaced document is
// forgotten first, since it comes without the cover.

#include <cstdint>
#include <string_view>

#include "win/app/app.h"

namespace orvel::win {

// Shows or lifts the cover of one view so that it matches its page now; a
// playing view is paused as it is covered. A view without a page (a
// sleeping tab) gets nothing and is covered when its page loads.
void apply_limit_cover(App& app, uint64_t view);
// The view's document was replaced.
void forget_limit_cover(App& app, uint64_t view);
// Every tab (this window's first) and side app on `host` or under it gets
// its cover right; `became_over`: the site has just run out, and when it is
// the active tab's, the chrome page opens its limit popup.
void refresh_limit(App& app, std::string_view host, bool became_over);
// The cover of every tab of every window and of every side app.
void apply_limit_cover_everywhere(App& app);

}  // namespace orvel::win
