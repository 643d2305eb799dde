#pragma once

// Decoding a PNG in full with libpng, only to learn that it decodes.

#include <cstdint>
#include <string_view>

namespace orvel::images {

// True when `bytes` is a PNG of 1 to `max_side` pixels a side (read from its
// header, before any pixel) whose every row decodes. The rows are dropped.
bool png_decodes(std::string_view bytes, uint32_t max_side);

}  // namespace orvel::images
