#include "platform/gtk/automation.h"

#include "platform/gtk/platform_impl.h"

namespace orvel::platform::gtk {
namespace {

// The name a session's capabilities must ask for as the browser's name.
constexpr char kApplicationName[] = "orvel";

// Marks the focus the browser itself gives a view while it is given.
constexpr char kOwnFocus[] = "orvel-own-focus";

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

void on_grab_focus(GtkWidget* widget, gpointer) {
  if (g_object_get_data(G_OBJECT(widget), kOwnFocus)) return;
  // A click or a key press, real or the session's own: the user's input.
  if (GdkEvent* event = gtk_get_current_event()) {
    gdk_event_free(event);
    return;
  }
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  GtkWidget* holder = GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
  // A window where nothing has the keyboard yet gives it to the view.
  if (!holder || holder == widget) return;
  g_signal_stop_emission_by_name(widget, "grab-focus");
}

}  // namespace

void keep_focus_from_session(WebKitWebView* view) {
  g_signal_connect(view, "grab-focus", G_CALLBACK(on_grab_focus), nullptr);
}

void grab_view_focus(WebKitWebView* view) {
  g_object_set_data(G_OBJECT(view), kOwnFocus, GINT_TO_POINTER(1));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  g_object_set_data(G_OBJECT(view), kOwnFocus, nullptr);
}

void allow_context_automation(WebKitWebContext* context, GtkPlatform& platform) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &platform);
}

}  // namespace orvel::platform::gtk
