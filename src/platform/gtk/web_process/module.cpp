// Loaded by the engine into each of its web processes; it does nothing
// but what module.h lists, for every page.

#include "platform/gtk/web_process/module.h"

namespace {

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  orvel::platform::gtk::report_web_process(page);
  orvel::platform::gtk::count_blocked_requests(page);
  orvel::platform::gtk::answer_alive_questions(page);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
