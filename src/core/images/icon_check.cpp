#include "core/images/icon_check.h"

#include "core/images/icon_headers.h"
#include "core/images/image_type.h"
#include "core/images/jpeg_decode.h"
#include "core/images/png_decode.h"
#include "core/images/webp_decode.h"

namespace orvel::images {

namespace {

bool side_fits(uint32_t side) {
  return side >= 1 && side <= kMaxIconSide;
}

bool size_fits(PixelSize size) {
  return side_fits(size.width) && side_fits(size.height);
}

// The screen and every picture within the limit before the toolkit reads a
// byte: it sizes its buffers by the pictures.
bool gif_usable(std::string_view bytes, const ToolkitDecode& toolkit) {
  const auto screen = gif_screen_size(bytes);
  if (!screen || !size_fits(*screen) || !gif_frames_within(bytes, kMaxIconSide)) return false;
  return !toolkit || toolkit("gif", bytes);
}

// Every picture must decode, since whoever shows the icon picks one of them
// by its own rules. The toolkit's loader refuses PNG pictures and reads a
// bitmap's size from the bitmap's own header, so PNG pictures go to libpng
// and bitmaps reach the toolkit alone, each with its header checked first.
bool ico_usable(std::string_view bytes, const ToolkitDecode& toolkit) {
  const auto entries = read_ico_directory(bytes);
  if (!entries) return false;
  for (const IcoEntry& entry : *entries) {
    if (!size_fits(entry.size)) return false;
    if (is_png_entry(entry)) {
      if (!png_decodes(entry.picture, kMaxIconSide)) return false;
      continue;
    }
    const auto size = bmp_entry_size(entry);
    if (!size || !size_fits(*size)) return false;
    if (toolkit && !toolkit("ico", single_entry_ico(entry))) return false;
  }
  return true;
}

}  // namespace

bool is_usable_icon(std::string_view bytes, const ToolkitDecode& toolkit) {
  const std::string_view type = sniff_image_mime(bytes);
  if (type == "image/png") return png_decodes(bytes, kMaxIconSide);
  if (type == "image/jpeg") return jpeg_decodes(bytes, kMaxIconSide);
  if (type == "image/webp") return webp_still_decodes(bytes, kMaxIconSide);
  if (type == "image/gif") return gif_usable(bytes, toolkit);
  if (type == "image/x-icon" && is_image_data(bytes)) return ico_usable(bytes, toolkit);
  return false;
}

}  // namespace orvel::images
