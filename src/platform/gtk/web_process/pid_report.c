// Loaded by the engine into each of its web processes: every page made
// there tells its view which process serves it, so that the browser can
// give each page its figures from /proc. It does nothing else, and costs a
// page one message.

#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

// The name the view's side expects; the parameter is the process id ("u").
#define ORVEL_PID_MESSAGE "orvel-web-process"

static void on_page_created(WebKitWebExtension* extension, WebKitWebPage* page, gpointer data) {
  (void)extension;
  (void)data;
  GVariant* pid = g_variant_new_uint32((guint32)getpid());
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(ORVEL_PID_MESSAGE, pid), NULL, NULL, NULL);
}

G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), NULL);
}
