#pragma once

#include <string_view>

namespace orvel::url {

// "." or its escaped form "%2e", which a path drops.
inline bool is_single_dot_segment(std::string_view s) {
  return s == "." || (s.size() == 3 && s[0] == '%' && s[1] == '2' && (s[2] | 0x20) == 'e');
}

// "..", in any mix of plain and escaped dots, which drops the segment before.
inline bool is_double_dot_segment(std::string_view s) {
  switch (s.size()) {
    case 2: return s == "..";
    case 4:
      return (s[0] == '.' && is_single_dot_segment(s.substr(1))) ||
             (s[3] == '.' && is_single_dot_segment(s.substr(0, 3)));
    case 6: return is_single_dot_segment(s.substr(0, 3)) && is_single_dot_segment(s.substr(3));
    default: return false;
  }
}

}  // namespace orvel::url
