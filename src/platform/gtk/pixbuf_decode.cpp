#include "platform/gtk/pixbuf_decode.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

#include "platform/gtk/glib_util.h"

namespace orvel::platform::gtk {

bool pixbuf_decodes(std::string_view loader, std::string_view bytes) {
  if ((loader != "gif" && loader != "ico") || bytes.empty()) return false;
  GError* error = nullptr;
  auto decoder = Ref<GdkPixbufLoader>::take(gdk_pixbuf_loader_new_with_type(std::string(loader).c_str(), &error));
  g_clear_error(&error);
  if (!decoder) return false;
  // A failed write closes the loader itself; closing it again would be a
  // programming error in the toolkit's eyes.
  const bool written =
      gdk_pixbuf_loader_write(decoder.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
  g_clear_error(&error);
  if (!written) return false;
  const bool closed = gdk_pixbuf_loader_close(decoder.get(), &error);
  g_clear_error(&error);
  if (!closed) return false;
  // The still picture: for an animation, its first frame, decoded here.
  GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(decoder.get());
  return animation && gdk_pixbuf_animation_get_static_image(animation);
}

}  // namespace orvel::platform::gtk
