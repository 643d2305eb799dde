/*
 * Turns a host into a file path in two steps: the host is reduced to one canonical key or refused,
 * and that key is hashed together with the data key into the file name. Spellings that reduce to
 * the same key share one file.
 */
#include "core/images/site_icon_path.h"

#include <fmt/format.h>
#include <openssl/sha.h>

#include "core/text/ascii.h"

namespace orvel::images {
namespace {

constexpr std::string_view kWww = "www.";
// 15 bytes of text and a zero byte.
constexpr std::string_view kNaming{"orvel site icon\0", 16};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool allowed(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> icon_host_key(std::string_view host) {
  while (!host.empty() && is_space(host.front())) host.remove_prefix(1);
  while (!host.empty() && is_space(host.back())) host.remove_suffix(1);
  while (host.starts_with(kWww)) host.remove_prefix(kWww.size());
  if (host.empty() || host.size() > 199) return std::nullopt;
  std::string key = text::ascii_lower(host);
  for (char c : key)
    if (!allowed(c)) return std::nullopt;
  if (key.find("..") != std::string::npos) return std::nullopt;
  return key;
}

std::string site_icon_file_name(std::string_view host_key, const vault::DataKey* key) {
  const std::string_view key_bytes =
      key ? std::string_view(reinterpret_cast<const char*>(key->data()), key->size()) : std::string_view();
  // The zero byte of kNaming is hashed too, as the view was given its length. Changing the order
  // or the text here renames every icon, and those already stored are no longer found.
  const std::string input = fmt::format("{}{}{}", key_bytes, kNaming, host_key);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
  constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (int i = 0; i < 16; ++i) {
    // High half first: byte 0x3A gives "3a".
    name.push_back(kHex[digest[i] >> 4]);
    name.push_back(kHex[digest[i] & 15]);
  }
  return name + ".img";
}

std::optional<std::filesystem::path> site_icon_path(const std::filesystem::path& folder, std::string_view host) {
  const std::optional<std::string> host_key = icon_host_key(host);
  if (!host_key) return std::nullopt;
  const std::optional<vault::DataKey> key = vault::data_key();
  return folder / site_icon_file_name(*host_key, key ? &*key : nullptr);
}

}  // namespace orvel::images
