/*
 * Reads version text of one to three dotted numbers, so that versions can be compared by number.
 * Surrounding space, leading "v" letters and a suffix from the first "-" or "+" are dropped, so
 * "1.2.0-beta" equals "1.2.0".
 */
#include "core/update/version.h"

#include <charconv>

namespace orvel::update {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Leading zeros are accepted, so "007" is 7; a number beyond 64 bits gives nothing.
std::optional<std::uint64_t> decimal(std::string_view part) {
  if (part.empty()) return std::nullopt;
  for (char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  while (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  text = text.substr(0, text.find_first_of("-+"));

  // Parts not written stay 0: "v1.2-rc1" is cut to "1.2" and gives 1, 2, 0.
  std::uint64_t parts[3] = {0, 0, 0};
  for (int i = 0;; ++i) {
    if (i == 3) return std::nullopt;  // a fourth part
    std::size_t dot = text.find('.');
    // An empty part fails, so "1..2" and "1.2." are refused.
    std::optional<std::uint64_t> value = decimal(text.substr(0, dot));
    if (!value) return std::nullopt;
    parts[i] = *value;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return Version{parts[0], parts[1], parts[2]};
}

}  // namespace orvel::update
