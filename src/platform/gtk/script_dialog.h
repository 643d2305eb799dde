#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace orvel::platform::gtk {

// The alerts, confirmations, prompts and leave-page questions of the pages
// in `view` are asked in the browser's own dialog, in Vietnamese and naming
// the site. Only that tab waits for the answer: the dialog shows while the
// view is on screen, the view takes no input until it is answered, and the
// window's other tabs stay usable. A view that goes away answers "Huỷ".
void answer_script_dialogs(WebKitWebView* view);

// Called before the browser sends `view` to another page, reloads it or
// moves it through its history: a page that waits on a question would
// never let that through. Its question is answered as "Huỷ" would, and
// until a page commits in the view, the old page's further questions are
// answered the same way at once, without a dialog. A page that asks again
// instead of leaving runs a loop that never lets its process take the
// navigation: that question is held and `past_held_page` runs once, outside
// the engine's signal, to take the view past the page (by ending its
// process and asking the navigation anew). False when no question was
// pending.
bool end_script_dialog(WebKitWebView* view, std::function<void()> past_held_page);

}  // namespace orvel::platform::gtk
