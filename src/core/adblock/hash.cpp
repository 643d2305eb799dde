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
  constexpr uint64_t k = 0x9e3779b97f4a7c15ull;
  uint64_t lane[4] = {k, k ^ 1, k ^ 2, k ^ 3};
  size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    for (int j = 0; j < 4; ++j) lane[j] = (lane[j] ^ load64(data + i + 8 * j)) * 0x100000001b3ull + (lane[j] >> 29);
  }
  uint64_t h = mix(lane[0]) ^ mix(lane[1] + 1) ^ mix(lane[2] + 2) ^ mix(lane[3] + 3) ^ size;
  for (; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
  return mix(h);
}

}  // namespace orvel::adblock
