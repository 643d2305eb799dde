#pragma once

// What the panel's header page and the chrome page draw: which app is
// open and where, the width and the room the chrome page leaves, and the
// pinned apps with their icons and unread badges.

#include <string>

#include "core/json/sink.h"
#include "win/app/app.h"

namespace orvel::win {

// The side state of the active window as one JSON object; `with_type`
// adds `type` "side", as the header page's messages have it.
void write_side_state(const App& app, json::Sink& sink, bool with_type = false);
std::string side_state_text(const App& app, bool with_type = false);

// Sends the state to the header page when that page is ready and the state
// changed since it last received it.
void push_side_state(App& app);

// The header page loaded: it gets the whole state, changed or not.
void side_header_ready(App& app);

}  // namespace orvel::win
