#include "core/adblock/hash.h"

#include <cstring>

namespace orvel::adblock {

namespace {

uint64_t load64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

}  // namespace

uint64_t checksum64(const unsigned char* data, size_t size) {
  // Eight independent lanes, each adding a 32x32-bit product of its word
  // and the word itself to a neighbour: no chain of dependent multiplies,
  // and every changed bit changes the sum.
  static constexpr uint64_t kKeys[8] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                                        0xd6e8feb86659fd93ull, 0x27d4eb2f165667c5ull, 0xff51afd7ed558ccdull,
                                        0xc4ceb9fe1a85ec53ull, 0x85ebca77c2b2ae63ull};
  uint64_t acc[8] = {kKeys[0], kKeys[1], kKeys[2], kKeys[3], kKeys[4], kKeys[5], kKeys[6], kKeys[7]};
  size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    for (int j = 0; j < 8; ++j) {
      uint64_t w = load64(data + i + 8 * j);
      uint64_t x = w ^ kKeys[j];
      acc[j ^ 1] += w;
      acc[j] += (x & 0xffffffffull) * (x >> 32);
    }
  }
  uint64_t h = size;
  for (int j = 0; j < 8; ++j) h = mix(h ^ acc[j]) + static_cast<uint64_t>(j);
  for (; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
  return mix(h);
}

}  // namespace orvel::adblock
