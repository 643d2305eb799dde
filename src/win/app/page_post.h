#pragma once

// Messages to the browser's own pages: the chrome page of the active
// window, and an internal page open in a tab of any window.

#include <cstdint>
#include <string>

#include "core/json/value.h"
#include "win/app/app.h"

namespace orvel::win {

// Delivers a {type: …} message to the active window's chrome page. The
// evaluation is not awaited; a failure is not reported.
void post_to_shell(App& app, const json::Value& message);
// The same for a message already written as JSON text.
void post_text_to_shell(App& app, std::string message_json);

// Delivers a message to the page of tab `tab`, in whichever window it lives,
// without activating that window. Nothing for a sleeping or unknown tab.
void post_to_page(App& app, uint64_t tab, const json::Value& message);
// The same message to every tab, in every window, that shows one of the
// browser's own pages.
void broadcast_to_internal_pages(App& app, const json::Value& message);

// The live view of the active window's active tab.
TabView* active_content_view(App& app);

}  // namespace orvel::win
