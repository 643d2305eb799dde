#include "platform/gtk/automation.h"

#include "platform/gtk/platform_impl.h"

namespace orvel::platform::gtk {
namespace {

// The name a session's capabilities must ask for as the browser's name.
constexpr char kApplicationName[] = "orvel";

// What one session has asked for so far.
struct Session {
  GtkPlatform* platform = nullptr;
  bool opened = false;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* session = static_cast<Session*>(data);
  const bool first = !session->opened;
  WebKitWebView* view = guarded("automation window", [&] { return session->platform->automation_view(first); });
  if (view) session->opened = true;
  return view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kApplicationName);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The state goes with the session object.
  auto* state = new Session{.platform = static_cast<GtkPlatform*>(data)};
  g_object_set_data_full(G_OBJECT(session), "orvel-session", state,
                         [](gpointer p) { delete static_cast<Session*>(p); });
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), state);
}

}  // namespace

void allow_context_automation(WebKitWebContext* context, GtkPlatform& platform) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &platform);
}

}  // namespace orvel::platform::gtk
