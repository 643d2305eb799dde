#include "platform/gtk/ipc_bridge.h"

#include "platform/gtk/glib_util.h"

namespace orvel::platform::gtk {

namespace {

constexpr char kHandler[] = "ipc";

constexpr char kPageShim[] =
    "window.ipc = {postMessage: s => dispatchEvent(new CustomEvent('__orvelipc', {detail: String(s)}))};";

// Messages the page world raised: never marked as the helper's.
constexpr char kIsolatedListener[] =
    "addEventListener('__orvelipc', e => window.webkit.messageHandlers.ipc.postMessage("
    "[document.URL, String(e.detail)]), true);";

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
    if (jsc_value_is_string(url) && jsc_value_is_string(text))
      (*deliver)(take_string(jsc_value_to_string(url)), take_string(jsc_value_to_string(text)), from_helper);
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
  add_script(manager, kIsolatedListener, kHelperWorld);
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
