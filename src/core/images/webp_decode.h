#pragma once

// Decoding a WebP in full with libwebp, only to learn that it decodes.

#include <cstdint>
#include <string_view>

namespace orvel::images {

// True when `bytes` is a still (not animated) WebP of 1 to `max_side` pixels
// a side (read from its header, before any pixel) that decodes. The pixels
// are dropped.
bool webp_still_decodes(std::string_view bytes, uint32_t max_side);

}  // namespace orvel::images
