#pragma once

// Finds one needle in a long haystack, again and again from later
// positions: 16 positions at a time it checks the needle's two rarest
// bytes (by byte counts of the haystack) at their places, and compares the
// whole needle only where both are there. A search by the first byte alone
// stops at every "w" of every "www.".

#include <array>
#include <cstddef>
#include <string_view>

namespace orvel::history {

using ByteCounts = std::array<std::size_t, 256>;

class SubstringSearch {
 public:
  SubstringSearch(std::string_view haystack, std::string_view needle, const ByteCounts& counts);

  // The first match that begins at or after `from`; npos when none does.
  std::size_t find(std::size_t from) const;

 private:
  std::string_view haystack_;
  std::string_view needle_;
  std::size_t rarest_ = 0;  // places in the needle of its two rarest bytes
  std::size_t second_ = 0;
};

}  // namespace orvel::history
