// The browser asks each live page now and then whether its process still
// answers. The answer comes from here, on the process's main thread: a
// page whose scripts hold that thread, or whose process was stopped, gives
// none, and no script is compiled or run for the question.

#include <webkit2/webkit-web-extension.h>

#include "platform/gtk/web_process/messages.h"
#include "platform/gtk/web_process/module.h"

namespace {

gboolean on_page_message(WebKitWebPage*, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), orvel::platform::gtk::kAliveMessage) != 0) return FALSE;
  webkit_user_message_send_reply(message, webkit_user_message_new(orvel::platform::gtk::kAliveMessage, nullptr));
  return TRUE;
}

}  // namespace

void orvel::platform::gtk::answer_alive_questions(WebKitWebPage* page) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
}
