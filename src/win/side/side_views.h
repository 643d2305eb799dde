#pragma once

// The web views of pinned apps: made once per app and kept running hidden,
// moved between windows with the panel, shown and hidden as the panel
// requires, and dropped when the app is unloaded.

#include <string_view>

#include "win/app/app.h"

namespace orvel::win {

// Gives the app its view when it has none; true when it has one afterwards.
// Whether the view is seen is sync_side_view_visibility's matter.
bool open_side_app(App& app, std::string_view id);

// Destroys the app's view, its player and its icon; the panel stays as it is.
void drop_side_view(App& app, std::string_view id);

// Drops the app's view; the panel closes when that app was open.
void unload_side_app(App& app, std::string_view id);

// Unloads every app view; the panel closes.
void unload_side_apps(App& app);

// Moves the header and every app view into the active window, hidden,
// which becomes the host; a view that cannot move is dropped. `quiet`: the
// host is closing, and its move leaves no log lines and no new layout.
void move_side_views_to_window(App& app, bool quiet = false);

// The host window `closed` is closing: the panel closes, and its views move
// hidden into the active window, the new host.
void side_host_closed(App& app, uint32_t closed);

// Shows, places and hides the header and the app views of the active
// window as the panel's state requires.
void sync_side_view_visibility(App& app);

// Frames the host window's views anew after the panel opened or closed.
void relayout_side_host(App& app);

// The open app's view while the panel here has the keyboard; none else.
SideView* current_side_view(App& app);

// The app view with that view id, and its app's id.
SideView* side_view_by_id(App& app, uint64_t view_id, std::string* app_id = nullptr);
const SideView* side_view_by_id(const App& app, uint64_t view_id, std::string* app_id = nullptr);

}  // namespace orvel::win
