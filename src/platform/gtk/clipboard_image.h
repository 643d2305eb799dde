#pragma once

// A picture of a page put on the clipboard as pixels.

#include <string_view>

namespace orvel::platform::gtk {

// Decodes `bytes` as a PNG, JPEG, GIF or WebP picture (judged by its bytes,
// the loader made for that kind alone) and puts it on the clipboard. False
// when the bytes are no such picture. Main thread.
bool copy_image_bytes(std::string_view bytes);

}  // namespace orvel::platform::gtk
