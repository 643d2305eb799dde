/*
 * Turns a page's profile and address into the file name its image is kept under, and decides which
 * addresses may have one. thumbnail_path joins two digests, one that depends on the profile alone
 * and one that also depends on the address and the data key. No state is kept, so storing and
 * reading reach the same file as long as they pass the same folder, profile, address and key.
 */
#include "core/thumbs/thumbnail_names.h"

#include <fmt/format.h>
#include <openssl/sha.h>

#include "core/paths/paths.h"
#include "core/tabs/security.h"

namespace orvel::thumbs {
namespace {

// The first `bytes` bytes of SHA-256 over `input`, in lower-case hex.
std::string sha256_hex_prefix(std::string_view input, size_t bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // `bytes` must stay within the 32 bytes of the digest, since the loop does not check it. Each
  // byte gives two digits, high half first: 0x3A becomes "3a".
  for (size_t i = 0; i < bytes; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

}  // namespace

std::filesystem::path thumbnails_dir() {
  return paths::data_dir() / kThumbnailsFolder;
}

bool is_storable_thumbnail_url(std::string_view url) {
  return (url.starts_with("https://") || url.starts_with("http://")) && !tabs::is_internal_origin_url(url);
}

std::string thumbnail_profile_key(std::string_view profile) {
  return sha256_hex_prefix(fmt::format("orvel-thumb-profile:{}", profile), 4);
}

std::string thumbnail_page_key(const vault::DataKey* key, std::string_view profile, std::string_view url) {
  const std::string_view key_bytes =
      key ? std::string_view(reinterpret_cast<const char*>(key->data()), key->size()) : std::string_view();
  // A change to this format gives every page a new name, so files already stored would no longer
  // be found.
  return sha256_hex_prefix(fmt::format("{}orvel-thumb:{}\n{}", key_bytes, profile, url), 12);
}

std::filesystem::path thumbnail_path(const std::filesystem::path& folder, std::string_view profile,
                                     std::string_view url, const vault::DataKey* key) {
  return folder / fmt::format("{}-{}.jpg", thumbnail_profile_key(profile), thumbnail_page_key(key, profile, url));
}

}  // namespace orvel::thumbs
