/*
 * Listens for the count message from the web process and forwards its number to the view's
 * requests_blocked hook.
 */
#include "platform/gtk/blocked_requests.h"

#include <string_view>

#include "core/log/log.h"
#include "platform/gtk/glib_util.h"
#include "platform/gtk/view_impl.h"
#include "platform/gtk/web_process/messages.h"

namespace orvel::platform::gtk {
namespace {

gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  // FALSE leaves messages of other names to the remaining handlers.
  if (std::string_view(webkit_user_message_get_name(message)) != kBlockedMessage) return FALSE;
  return guarded("blocked requests", [&] {
    GVariant* count = webkit_user_message_get_parameters(message);
    const ViewHooks& hooks = static_cast<ViewImpl*>(self)->hooks();
    // The type is checked because g_variant_get_uint32 requires a "u"; a mismatch is dropped, yet
    // the message still counts as handled.
    if (count && g_variant_is_of_type(count, G_VARIANT_TYPE_UINT32) && hooks.requests_blocked)
      hooks.requests_blocked(g_variant_get_uint32(count));
    return TRUE;
  });
}

}  // namespace

void watch_blocked_requests(ViewImpl& view) {
  g_signal_connect(view.widget(), "user-message-received", G_CALLBACK(on_user_message), &view);
}

}  // namespace orvel::platform::gtk
