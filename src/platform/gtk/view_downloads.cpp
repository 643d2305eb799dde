// What a view knows of the downloads its page starts: whether the user's
// own input led to one, and those that wait for the user's answer.

#include "platform/gtk/downloads.h"
#include "platform/gtk/view_impl.h"

namespace orvel::platform::gtk {

// Only what the user did reaches the widget: a page's script can click
// and type into its own document, but its events never come this way.
gboolean ViewImpl::on_user_input(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<ViewImpl*>(data)->input_since_download_ = true;
  return FALSE;
}

void ViewImpl::watch_user_input() {
  GtkWidget* widget = GTK_WIDGET(view_.get());
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK | GDK_TOUCH_MASK);
  for (const char* signal : {"button-press-event", "key-press-event", "touch-event"})
    g_signal_connect(widget, signal, G_CALLBACK(on_user_input), this);
}

void ViewImpl::hold_download(WebKitDownload* download) {
  held_downloads_.push_back(Ref<WebKitDownload>::share(download));
}

void ViewImpl::settle_held_downloads(bool go) {
  std::vector<Ref<WebKitDownload>> held = std::exchange(held_downloads_, {});
  for (const auto& download : held) go ? resume_download(download.get()) : refuse_download(download.get());
}

}  // namespace orvel::platform::gtk
