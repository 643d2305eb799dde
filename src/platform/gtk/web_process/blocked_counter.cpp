// The web process's part of counting blocked requests. It counts the console notes the content
// rules leave for each request they refuse and sends the count to the
// page's view, one message per turn of the process's loop, so a page that
// asks for hundreds of listed addresses at once costs a few messages. The
// engine gives a private (ephemeral) view's pages no console notes, so
// their refusals go uncounted.

#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <limits>

#include "platform/gtk/web_process/messages.h"
#include "platform/gtk/web_process/module.h"

namespace {

using orvel::platform::gtk::kBlockedConsolePrefix;
using orvel::platform::gtk::kBlockedMessage;

constexpr const char* kPendingKey = "orvel-blocked-pending";

// The page's count not sent yet, and the idle turn that sends it. Dropped
// with the page, which takes the pending turn with it.
struct Pending {
  WebKitWebPage* page = nullptr;
  guint32 count = 0;
  guint source = 0;

  ~Pending() {
    if (source) g_source_remove(source);
  }
};

gboolean send_pending(gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  pending->source = 0;
  const guint32 count = pending->count;
  pending->count = 0;
  if (count)
    webkit_web_page_send_message_to_view(pending->page,
                                         webkit_user_message_new(kBlockedMessage, g_variant_new_uint32(count)), nullptr,
                                         nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

// The engine's own note. A page writing the same words with console.log
// gives them the console API's source, so it cannot add to its count.
bool is_blocked_note(WebKitConsoleMessage* message) {
  if (webkit_console_message_get_source(message) != WEBKIT_CONSOLE_MESSAGE_SOURCE_OTHER) return false;
  const gchar* text = webkit_console_message_get_text(message);
  return text && std::strncmp(text, kBlockedConsolePrefix, std::strlen(kBlockedConsolePrefix)) == 0;
}

void on_console_message(WebKitWebPage* page, WebKitConsoleMessage* message, gpointer) {
  if (!is_blocked_note(message)) return;
  auto* pending = static_cast<Pending*>(g_object_get_data(G_OBJECT(page), kPendingKey));
  if (!pending) return;
  if (pending->count < std::numeric_limits<guint32>::max()) ++pending->count;
  if (!pending->source) pending->source = g_idle_add(send_pending, pending);
}

}  // namespace

void orvel::platform::gtk::count_blocked_requests(WebKitWebPage* page) {
  auto* pending = new Pending{.page = page};
  g_object_set_data_full(G_OBJECT(page), kPendingKey, pending, [](gpointer p) { delete static_cast<Pending*>(p); });
  g_signal_connect(page, "console-message-sent", G_CALLBACK(on_console_message), nullptr);
}
