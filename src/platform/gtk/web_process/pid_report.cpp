// Every page made in a web process tells its view which process serves
// it, so that the browser can give each page its figures from /proc. It
// costs a page one message.

#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include "platform/gtk/web_process/messages.h"
#include "platform/gtk/web_process/module.h"

namespace orvel::platform::gtk {

void report_web_process(WebKitWebPage* page) {
  GVariant* pid = g_variant_new_uint32(static_cast<guint32>(::getpid()));
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(kWebProcessMessage, pid), nullptr, nullptr,
                                       nullptr);
}

}  // namespace orvel::platform::gtk
