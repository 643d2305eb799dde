#pragma once

#include <webkit2/webkit2.h>

namespace orvel::platform::gtk {

// The alerts, confirmations, prompts and leave-page questions of the pages
// in `view` are asked in the browser's own dialog, in Vietnamese and naming
// the site. Only that tab waits for the answer: the dialog shows while the
// view is on screen, the view takes no input until it is answered, and the
// window's other tabs stay usable. A view that goes away answers "Huỷ".
void answer_script_dialogs(WebKitWebView* view);

}  // namespace orvel::platform::gtk
