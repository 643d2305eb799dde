#include "core/mediasave/data_url.h"

#include <algorithm>
#include <optional>

#include "core/text/base64.h"
#include "core/url/percent_encoding.h"

namespace orvel::mediasave {
namespace {

bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Base64 whose padding leaves no bits unused in its last character, as
// the standard asks of an encoder: one text per content.
std::optional<std::string> strict_base64(std::string_view text) {
  auto bytes = text::decode_base64(text);
  if (!bytes || text.empty()) return bytes;
  const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  if (padding == 0) return bytes;
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const size_t value = kAlphabet.find(text[text.size() - padding - 1]);
  const size_t unused_mask = padding == 2 ? 0x0F : 0x03;
  if (value == std::string_view::npos || (value & unused_mask) != 0) return std::nullopt;
  return bytes;
}

}  // namespace

Result<std::string> decode_data_url(std::string_view address) {
  if (!address.starts_with("data:")) return fail(std::string(kUnreadableImageAddress));
  const size_t comma = address.find(',');
  if (comma == std::string_view::npos) return fail(std::string(kUnreadableImageAddress));
  const std::string_view header = address.substr(5, comma - 5);
  std::string_view rest = address.substr(comma + 1);
  if (header.ends_with(";base64")) {
    std::string compact;
    compact.reserve(rest.size());
    std::copy_if(rest.begin(), rest.end(), std::back_inserter(compact), [](char c) { return !is_white_space(c); });
    auto bytes = strict_base64(compact);
    if (!bytes) return fail(std::string(kUnreadableImageAddress));
    return std::move(*bytes);
  }
  rest = rest.substr(0, rest.find('&'));
  std::string spaced(rest);
  std::replace(spaced.begin(), spaced.end(), '+', ' ');
  return url::percent_decode(spaced);
}

std::string_view shown_image_address(std::string_view address) {
  if (!address.starts_with("data:")) return address;
  return address.substr(0, address.find(','));
}

}  // namespace orvel::mediasave
