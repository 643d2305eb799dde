#include "platform/gtk/ipc_bridge.h"

#include "platform/gtk/glib_util.h"

namespace orvel::platform::gtk {

namespace {

constexpr char kWorld[] = "orvel";
constexpr char kHandler[] = "ipc";

constexpr char kPageShim[] =
    "window.ipc = {postMessage: s => dispatchEvent(new CustomEvent('__orvelipc', {detail: String(s)}))};";

constexpr char kIsolatedListener[] =
    "addEventListener('__orvelipc', e => window.webkit.messageHandlers.ipc.postMessage("
    "[document.URL, String(e.detail)]), true);";

void add_script(WebKitUserContentManager* manager, const char* source, const char* world) {
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* deliver = static_cast<BridgeHandler*>(data);
  guarded("page message", [&] {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_array(value)) return;
    JSCValue* url = jsc_value_object_get_property_at_index(value, 0);
    JSCValue* text = jsc_value_object_get_property_at_index(value, 1);
    if (jsc_value_is_string(url) && jsc_value_is_string(text))
      (*deliver)(take_string(jsc_value_to_string(url)), take_string(jsc_value_to_string(text)));
    g_object_unref(url);
    g_object_unref(text);
  });
}

}  // namespace

void install_message_bridge(WebKitUserContentManager* manager) {
  webkit_user_content_manager_register_script_message_handler_in_world(manager, kHandler, kWorld);
  add_script(manager, kIsolatedListener, kWorld);
  add_script(manager, kPageShim, nullptr);
}

gulong connect_message_bridge(WebKitUserContentManager* manager, BridgeHandler* deliver) {
  return g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(on_message), deliver);
}

}  // namespace orvel::platform::gtk
