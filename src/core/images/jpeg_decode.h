#pragma once

// Decoding a JPEG in full with libjpeg, only to learn that it decodes.

#include <cstdint>
#include <string_view>

namespace orvel::images {

// A progressive JPEG may hold any number of scans, each a pass over the
// whole picture; more than this many is refused as it is read.
inline constexpr int kMaxJpegScans = 500;

// True when `bytes` is a JPEG of 1 to `max_side` pixels a side (read from
// its header, before any pixel) of at most kMaxJpegScans scans whose every
// line decodes. The lines are dropped.
bool jpeg_decodes(std::string_view bytes, uint32_t max_side);

}  // namespace orvel::images
