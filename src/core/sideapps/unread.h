#pragma once

#include <cstdint>
#include <string_view>

namespace orvel {

// An app's unread badge: a count, or only a dot when the number is not
// known. At most one of the two is set.
struct UnreadBadge {
  uint32_t count = 0;  // 0: no count
  bool dot = false;

  bool operator==(const UnreadBadge&) const = default;
};

// The badge an app page's title shows: "(3) …", "(99+) …", "… (5)", a
// leading "• " and, for the mail app at `address` only, "… (1.234) - …".
// A title that fits none of them gives no badge.
UnreadBadge unread_from_title(std::string_view title, std::string_view address);

}  // namespace orvel
