#pragma once

#include <string_view>

namespace orvel {

// "#" and six hexadecimal digits of either case, nothing more.
bool check_hex_color(std::string_view text);

// A well-formed colour that is a saturated violet (hue 255..325 degrees,
// chroma at least 0.08). Accent, new-tab and profile colours refuse these.
bool is_rejected_hue(std::string_view text);

}  // namespace orvel
