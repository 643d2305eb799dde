/*
 * Reads the size and the animation flag from the header, refuses by those, and only then decodes
 * into a buffer that is thrown away.
 */
#include "core/images/webp_decode.h"

#include <webp/decode.h>

#include <memory>

namespace orvel::images {

bool webp_still_decodes(std::string_view bytes, uint32_t max_side) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK) return false;
  if (features.has_animation || features.width <= 0 || features.height <= 0) return false;
  const auto width = static_cast<uint32_t>(features.width);
  const auto height = static_cast<uint32_t>(features.height);
  if (width > max_side || height > max_side) return false;
  // Four bytes per RGBA pixel: 100 by 50 gives a stride of 400 and 20000 bytes. The side limit,
  // checked above, bounds this allocation.
  const size_t stride = size_t{width} * 4;
  const size_t size = stride * height;
  const auto pixels = std::make_unique_for_overwrite<uint8_t[]>(size);
  return WebPDecodeRGBAInto(data, bytes.size(), pixels.get(), size, static_cast<int>(stride)) != nullptr;
}

}  // namespace orvel::images
