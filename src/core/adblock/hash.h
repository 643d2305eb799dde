#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvel::adblock {

// Hash of a URL token (a run of letters, digits and '%'), built one
// character at a time while a URL is scanned. Zero never comes out, so it
// can mark an empty slot.
constexpr uint32_t token_hash_step(uint32_t h, unsigned char c) {
  return (h ^ c) * 16777619u;
}
constexpr uint32_t kTokenSeed = 2166136261u;
constexpr uint32_t token_hash_finish(uint32_t h) {
  return h | 1u;
}
inline uint32_t token_hash(std::string_view s) {
  uint32_t h = kTokenSeed;
  for (unsigned char c : s) h = token_hash_step(h, c);
  return token_hash_finish(h);
}

// Hash of a host name read from its end, so that one backward pass over a
// host yields the hash of every label suffix ("c.b.a", "b.a", "a").
constexpr uint64_t host_hash_step(uint64_t h, unsigned char c) {
  return (h ^ c) * 1099511628211ull;
}
constexpr uint64_t kHostSeed = 14695981039346656037ull;
inline uint64_t host_hash(std::string_view s) {
  uint64_t h = kHostSeed;
  for (size_t i = s.size(); i-- > 0;) h = host_hash_step(h, static_cast<unsigned char>(s[i]));
  return h;
}

// A byte run hash for checksums: four lanes over 32-byte blocks, so that
// checking a serialised engine costs far less than reading it from disk.
uint64_t checksum64(const unsigned char* data, size_t size);

constexpr bool is_token_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '%';
}

// A character's bit in a 64-bit set of the characters of an address
// (several characters share a bit: a set only ever rules matches out).
constexpr uint64_t char_bit(unsigned char c) {
  return uint64_t{1} << (c & 63);
}

constexpr unsigned char ascii_lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

}  // namespace orvel::adblock
