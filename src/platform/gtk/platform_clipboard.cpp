/*
 * Puts text on the desktop clipboard, from the main thread only, and asks that it outlive the
 * program.
 */
#include "platform/gtk/platform_impl.h"

namespace orvel::platform::gtk {

bool GtkPlatform::copy_text(const std::string& text) {
  if (!on_main_thread()) return false;
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
  gtk_clipboard_store(clipboard);
  return true;
}

}  // namespace orvel::platform::gtk
