/*
 * Hashes the address with SHA-256 and writes the first 10 digest bytes as hex, high half first, so
 * equal addresses give equal keys.
 */
#include "core/linkcard/link_image_key.h"

#include <openssl/sha.h>

namespace orvel::linkcard {

std::string link_image_key(std::string_view url) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(url.data()), url.size(), digest);
  constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 10; ++i) {
    key.push_back(kHex[digest[i] >> 4]);
    key.push_back(kHex[digest[i] & 15]);
  }
  return key;
}

}  // namespace orvel::linkcard
