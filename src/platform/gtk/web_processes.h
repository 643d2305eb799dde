#pragma once

// The engine's web processes as the task manager sees them: the browser's
// module each of them loads (web_process/) has every page tell its view
// which process serves it.

#include <webkit2/webkit2.h>

#include "platform/gtk/web_process/messages.h"

#include <optional>

namespace orvel::platform::gtk {

// The engine loads the browser's module into the context's web processes:
// found in web-process/ beside the executable or up to two folders above
// it when run from the build (the test and measuring programs sit
// deeper), else where the install put it. False without it: the pages
// report nothing, and their blocked requests go uncounted (logged).
bool load_web_process_module(WebKitWebContext* context);

// The process id a user message of a page names; none for any other message.
std::optional<uint32_t> reported_web_process(WebKitUserMessage* message);

}  // namespace orvel::platform::gtk
