#pragma once

// The engine's web processes as the task manager sees them: the small
// library each of them loads (web_process/pid_report.c) has every page
// tell its view which process serves it.

#include <webkit2/webkit2.h>

#include <optional>

namespace orvel::platform::gtk {

// The user message a page sends its view once made; its parameter is the
// web process's id as a "u".
inline constexpr const char* kWebProcessMessage = "orvel-web-process";

// The engine loads the reporting library into the context's web processes:
// found beside the executable when run from the build, else where the
// install put it. False without it: the pages report nothing (logged).
bool load_page_reporter(WebKitWebContext* context);

// The process id a user message of a page names; none for any other message.
std::optional<uint32_t> reported_web_process(WebKitUserMessage* message);

}  // namespace orvel::platform::gtk
