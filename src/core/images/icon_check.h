#pragma once

// Whether fetched bytes may be kept and shown as a site icon: a PNG, JPEG,
// GIF, still WebP or ICO that decodes in full, of 1 to 1,024 pixels a side
// as its headers say before any pixel is decoded. SVG and anything else
// never is. The check only answers; the bytes kept stay the fetched ones.
// It decodes, so it belongs on a worker thread.

#include <cstdint>
#include <functional>
#include <string_view>

namespace orvel::images {

inline constexpr uint32_t kMaxIconSide = 1024;

// The toolkit's decoder, for the kinds the core has no library of its own
// for: `loader` is "gif" (a whole GIF) or "ico" (an ICO holding one bitmap
// picture). True when the bytes decode. Callable from any thread. An empty
// function means there is none: GIF and bitmap ICO pictures then pass on
// their header checks alone.
using ToolkitDecode = std::function<bool(std::string_view loader, std::string_view bytes)>;

bool is_usable_icon(std::string_view bytes, const ToolkitDecode& toolkit);

}  // namespace orvel::images
