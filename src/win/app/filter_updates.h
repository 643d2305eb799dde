#pragma once

// The filter update worker, one run at a time: started with the selected
// lists and switches of the settings, it reports through the app's events.

#include "win/app/app.h"

namespace orvel::win {

// The filter status as the window and the settings page show it; a
// failure only for a list that is on.
json::Value filters_json(const App& app);

// A list stored clears its failure; a list that failed notes why, until a
// later run stores it or the list is switched off.
void note_list_fetches(App& app, const filters::ListFetches& fetches);

// Starts a run; nothing while one runs.
void update_filters(App& app, bool download, bool force);

// A filtering setting changed: starts a run, or while one runs keeps one
// to follow it (the download flags of every such change or-ed together),
// since the running one works with the settings of before.
void update_filters_for_change(App& app, bool download);

// Called once the running run's engine is handled: starts the run kept
// for afterwards, if any.
void start_pending_filter_update(App& app);

}  // namespace orvel::win
