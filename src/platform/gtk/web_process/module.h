#pragma once

// The browser's module in the engine's web processes: what it does with
// each page made there.

#include <webkit2/webkit-web-extension.h>

namespace orvel::platform::gtk {

// Tells the page's view the process's id.
void report_web_process(WebKitWebPage* page);
// Counts the requests the page's content rules refuse, for its view.
void count_blocked_requests(WebKitWebPage* page);
// Replies to the view's question whether the page's process answers.
void answer_alive_questions(WebKitWebPage* page);

}  // namespace orvel::platform::gtk
