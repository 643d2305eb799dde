/*
 * Picks one path from an object that maps sizes to paths. Entries whose key is no 32-bit number,
 * or whose path manifest_path refuses, drop out, and the rest are sorted so that one pass finds
 * the choice.
 */
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "core/extensions/manifest_path.h"
#include "core/text/decimal.h"

namespace orvel::extensions {
namespace {

constexpr std::uint32_t kLargestShown = 128;

// A decimal unsigned 32-bit number: an optional "+", digits, no overflow.
std::optional<std::uint32_t> icon_size(std::string_view key) {
  if (key.starts_with('+')) key.remove_prefix(1);
  const auto value = text::parse_decimal_u64(key);
  if (!value || *value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

}  // namespace

std::optional<std::string> choose_icon(const json::Value& icons) {
  if (!icons.is_object()) return std::nullopt;
  std::vector<std::pair<std::uint32_t, std::string>> candidates;
  for (const auto& [key, value] : icons.items()) {
    const auto size = icon_size(key);
    auto path = manifest_path(&value);
    if (size && path) candidates.emplace_back(*size, std::move(*path));
  }
  if (candidates.empty()) return std::nullopt;
  // Pairs order by size, then by path, which settles ties such as "16" and "+16".
  std::sort(candidates.begin(), candidates.end());
  std::optional<std::string> chosen;
  // Sizes 16, 48 and 256 end with 48; 256 and 512 leave chosen empty, so front() gives 256.
  for (const auto& [size, path] : candidates)
    if (size <= kLargestShown) chosen = path;
  return chosen ? chosen : candidates.front().second;
}

}  // namespace orvel::extensions
