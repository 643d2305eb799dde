#pragma once

// The now-playing model kept up to date: page reports, new page loads and
// the end of sound reach it through the page-message and tab-event
// handlers (page_message_services.h, tab_event_services.h); whoever ends a
// tab's page calls forget_media_player.

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// The tab's (or side view's) page is gone: its player leaves the model,
// and when there was one the windows and the mini player hear of it.
void forget_media_player(App& app, uint64_t key);

}  // namespace orvel::win
