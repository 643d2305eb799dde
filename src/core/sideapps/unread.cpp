#include "core/sideapps/unread.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/sideapps/presets.h"
#include "core/sideapps/side_url.h"
#include "core/text/decimal.h"
#include "core/text/digits.h"
#include "core/text/utf8.h"

namespace orvel {
namespace {

// The longest counts the titles carry; longer runs are dates, ids or
// prices rather than unread counts.
constexpr std::size_t kMaxCountDigits = 5;
constexpr std::size_t kMaxMailDigits = 6;
// The words after a leading count, as in "(12 tin mới)", in UTF-8 bytes.
constexpr std::size_t kMaxCountWordsBytes = 21;

// What follows a mail count: "-", "–" or "—".
constexpr std::array<std::string_view, 3> kMailDashes{"-", "\u2013", "\u2014"};
// The marks of "something unread": "*", "•", "●" and "🔴".
constexpr std::array<std::string_view, 4> kDotMarks{"*", "\u2022", "\u25CF", "\U0001F534"};

// The value of 1 to `max_digits` ASCII digits when it is not 0.
std::optional<uint32_t> count_of(std::string_view digits, std::size_t max_digits) {
  if (digits.size() > max_digits) return std::nullopt;
  const std::optional<uint64_t> value = text::parse_decimal_u64(digits);
  if (!value || *value == 0) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

// "(3) Hộp thư", "(99+) Bảng tin", "(12 tin mới) Zalo".
std::optional<uint32_t> leading_count(std::string_view title) {
  if (!title.starts_with('(')) return std::nullopt;
  const std::size_t close = title.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view inner = title.substr(1, close - 1);
  const std::string_view digits = text::leading_digits(inner);
  const std::string_view rest = inner.substr(digits.size());
  const std::optional<uint32_t> count = count_of(digits, kMaxCountDigits);
  if (!count) return std::nullopt;
  if (rest.empty()) return count;
  if (rest == "+") return *count + 1;
  const bool words = rest.starts_with(' ') && rest.size() <= kMaxCountWordsBytes &&
                     rest.find('(') == std::string_view::npos && text::digits_only(rest).empty();
  return words ? count : std::nullopt;
}

// The mail app's "Hộp thư đến (1.234) - Gmail"; other apps' titles never
// count this way.
std::optional<uint32_t> mail_count(std::string_view title, std::string_view address) {
  // Fixed for the run: the host of the mail preset's address.
  static const std::string mail_host = side_app_host_key(side_app_preset("gmail")->url);
  if (side_app_host_key(address) != mail_host) return std::nullopt;
  const std::size_t open = title.find('(');
  const std::size_t close = title.find(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  const std::string_view after = text::trim_unicode_space(title.substr(close + 1));
  const bool dash =
      std::any_of(kMailDashes.begin(), kMailDashes.end(), [&](std::string_view d) { return after.starts_with(d); });
  if (!dash) return std::nullopt;
  return count_of(text::digits_only(title.substr(open + 1, close - open - 1)), kMaxMailDigits);
}

// "Trò chuyện (5)".
std::optional<uint32_t> trailing_count(std::string_view title) {
  if (!title.ends_with(')')) return std::nullopt;
  const std::size_t open = title.rfind('(', title.size() - 1);
  if (open == std::string_view::npos || open == 0) return std::nullopt;
  const std::string_view inner = title.substr(open + 1, title.size() - open - 2);
  if (inner.empty() || text::leading_digits(inner).size() != inner.size()) return std::nullopt;
  return count_of(inner, kMaxCountDigits);
}

// "• Tin nhắn": a mark, then a space.
bool unread_dot(std::string_view title) {
  return std::any_of(kDotMarks.begin(), kDotMarks.end(), [&](std::string_view mark) {
    return title.starts_with(mark) && title.size() > mark.size() && title[mark.size()] == ' ';
  });
}

}  // namespace

UnreadBadge unread_from_title(std::string_view title, std::string_view address) {
  const std::string_view trimmed = text::trim_unicode_space(title);
  if (const auto count = leading_count(trimmed)) return {*count, false};
  if (const auto count = mail_count(trimmed, address)) return {*count, false};
  if (const auto count = trailing_count(trimmed)) return {*count, false};
  return {0, unread_dot(trimmed)};
}

}  // namespace orvel
