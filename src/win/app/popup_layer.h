#pragma once

// The popup layer of the active window: one popup at a time, drawn by the
// popup page in the window's borderless child window. Every open and close
// moves the popup's sequence number on; the page echoes it in its size
// report, so a late report of a popup that has since been replaced or
// closed never moves the window. Closing lives with the state
// (popup_state.h).

#include <cstdint>
#include <string>

#include "core/ipc/records.h"
#include "core/json/value.h"
#include "win/app/app.h"

namespace orvel::win {

// Opens the window's popup, replacing an open one (a popup on screen stays
// there and keeps its shown time) and cancelling a fade still running. A
// menu or profiles popup whose size is known is placed at once.
void open_popup(App& app, std::string kind, const ipc::Rect& anchor, json::Value data, bool focus,
                std::string placement);
// Draws the open popup in the popup page, again when the page has reloaded.
void render_popup(App& app);
// Sizes, places and shows the popup window for the popup `seq` that the
// page reported at w × h (its CSS pixels); ignored for any other popup.
void place_popup(App& app, uint64_t seq, double w, double h);
// A new payload for the open popup; dropped when none is open.
void update_popup(App& app, json::Value data);

}  // namespace orvel::win
