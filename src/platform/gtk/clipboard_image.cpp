#include "platform/gtk/clipboard_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/images/image_type.h"
#include "platform/gtk/glib_util.h"

namespace orvel::platform::gtk {

bool copy_image_bytes(std::string_view bytes) {
  // Only the kinds pages show every day; a picture never picks a loader
  // of some other kind the toolkit has installed.
  constexpr std::array<std::string_view, 4> kKinds{"image/png", "image/jpeg", "image/gif", "image/webp"};
  const std::string_view type = images::sniff_image_mime(bytes);
  if (std::find(kKinds.begin(), kKinds.end(), type) == kKinds.end()) return false;
  GError* error = nullptr;
  auto loader = Ref<GdkPixbufLoader>::take(gdk_pixbuf_loader_new_with_mime_type(std::string(type).c_str(), &error));
  if (!loader) {
    if (error) g_error_free(error);
    return false;
  }
  const bool written =
      gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
  if (error) g_clear_error(&error);
  // Closed whatever the write gave: a loader is never left open.
  const bool read = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr) && written;
  if (error) g_error_free(error);
  GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (!pixbuf) return false;
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_image(clipboard, pixbuf);
  gtk_clipboard_store(clipboard);
  return true;
}

}  // namespace orvel::platform::gtk
