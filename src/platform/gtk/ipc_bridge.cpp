#include "platform/gtk/ipc_bridge.h"

#include <fmt/format.h>

#include <cstring>
#include <optional>

#include "core/ipc/content_msg.h"
#include "core/ipc/message_budget.h"
#include "core/tabs/security.h"
#include "platform/gtk/glib_util.h"

namespace orvel::platform::gtk {

namespace {

constexpr char kHandler[] = "ipc";

constexpr char kPageShim[] =
    "window.ipc = {postMessage: s => dispatchEvent(new CustomEvent('__orvelipc', {detail: String(s)}))};";

// Messages the page world raised: never marked as the helper's. A web
// page's text over the cap, or beyond what the view may send in a second,
// goes no further than this world: it is never copied to the browser. A
// text's length counts UTF-16 units, each one to three bytes of UTF-8 (a
// surrogate pair four, a lone surrogate the three of its replacement), so
// only a text within three times the cap needs counting; the second's
// budget takes the length, never more than the browser will count. The
// browser counts again where the text arrives.
std::string isolated_listener() {
  const ipc::MessageBudgetLimits limits;
  return fmt::format(
      "(() => {{const h = window.webkit.messageHandlers.ipc, origin = '{origin}', cap = {cap};"
      "const own = u => u.startsWith(origin) && (u.length === origin.length || '/?#'.includes(u[origin.length]));"
      "const bytes = s => {{let n = 0; for (let i = 0; i < s.length; i++) {{const c = s.charCodeAt(i);"
      "if (c < 0x80) n += 1; else if (c < 0x800) n += 2;"
      "else if (c >= 0xd800 && c < 0xdc00 && (s.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {{n += 4; i++;}}"
      "else n += 3;}} return n;}};"
      "let second = -Infinity, count = 0, units = 0;"
      "addEventListener('__orvelipc', e => {{const text = String(e.detail), url = document.URL;"
      "if (!own(url)) {{"
      "if (text.length > cap || (text.length * 3 > cap && bytes(text) > cap)) return;"
      "const now = performance.now(); if (now - second >= 1000 || now < second) {{second = now; count = 0; units = 0;}}"
      "if (count >= {messages} || units + text.length > {bytes}) return; count++; units += text.length;}}"
      "h.postMessage([url, text]);}}, true);}})();",
      fmt::arg("origin", tabs::kInternalOrigin), fmt::arg("cap", ipc::kMaxContentMsgBytes),
      fmt::arg("messages", limits.messages_per_second), fmt::arg("bytes", limits.bytes_per_second));
}

// The helper world's own channel; only scripts of that world can call it.
constexpr char kHelperChannel[] =
    "(() => {const h = window.webkit.messageHandlers.ipc;"
    "window.ipc = {postMessage: s => h.postMessage([document.URL, String(s), true])};})();";

void add_script(WebKitUserContentManager* manager, const char* source, const char* world) {
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// The text of a message, or none when the posting document's cap refuses
// it. Its length in UTF-16 units is read first, without converting the
// text: over the cap it cannot be within it in bytes, and is never copied.
std::optional<std::string> text_within_cap(JSCValue* text, const std::string& doc_url) {
  const std::optional<std::size_t> cap = ipc::page_text_cap(doc_url);
  if (cap) {
    JSCValue* length = jsc_value_object_get_property(text, "length");
    const bool too_long =
        length && jsc_value_is_number(length) && jsc_value_to_double(length) > static_cast<double>(*cap);
    if (length) g_object_unref(length);
    if (too_long) return std::nullopt;
  }
  gchar* utf8 = jsc_value_to_string(text);
  if (cap && utf8 && std::strlen(utf8) > *cap) {
    g_free(utf8);
    return std::nullopt;
  }
  return take_string(utf8);
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* deliver = static_cast<BridgeHandler*>(data);
  guarded("page message", [&] {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_array(value)) return;
    JSCValue* url = jsc_value_object_get_property_at_index(value, 0);
    JSCValue* text = jsc_value_object_get_property_at_index(value, 1);
    JSCValue* mark = jsc_value_object_get_property_at_index(value, 2);
    // Only a real `true` counts; anything else (a string, 1, an object) is
    // a page message.
    const bool from_helper = jsc_value_is_boolean(mark) && jsc_value_to_boolean(mark);
    if (jsc_value_is_string(url) && jsc_value_is_string(text)) {
      std::string doc_url = take_string(jsc_value_to_string(url));
      if (std::optional<std::string> taken = text_within_cap(text, doc_url))
        (*deliver)(std::move(doc_url), std::move(*taken), from_helper);
    }
    g_object_unref(url);
    g_object_unref(text);
    g_object_unref(mark);
  });
}

}  // namespace

void install_message_bridge(WebKitUserContentManager* manager) {
  // Registered in the isolated world alone: the page's own
  // `window.webkit.messageHandlers` has no `ipc`.
  webkit_user_content_manager_register_script_message_handler_in_world(manager, kHandler, kHelperWorld);
  add_script(manager, isolated_listener().c_str(), kHelperWorld);
  add_script(manager, kHelperChannel, kHelperWorld);
  add_script(manager, kPageShim, nullptr);
}

void add_start_script(WebKitUserContentManager* manager, const std::string& source, ScriptWorld world) {
  add_script(manager, source.c_str(), world_name(world));
}

gulong connect_message_bridge(WebKitUserContentManager* manager, BridgeHandler* deliver) {
  return g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(on_message), deliver);
}

}  // namespace orvel::platform::gtk
