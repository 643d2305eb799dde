#pragma once

// The application events of app views: they keep the view's record and
// badge up to date and go no further, as tabs' events would.

#include "win/app/app.h"

namespace orvel::win {

// Whether the event came from an app view and was taken here; a taken
// event does nothing else. A dropped view's late events are taken too,
// except a download's start and a shortcut, which run as for a tab.
bool side_view_event_filter(App& app, const AppEvent& event);

}  // namespace orvel::win
