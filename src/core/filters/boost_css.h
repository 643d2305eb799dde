#pragma once

#include <string>

#include "core/filters/boost.h"

namespace orvel {

// The style sheet that applies a boost to its site's pages: the font rule,
// the colour look's rules and the user's own CSS, each ending with a line
// break. Empty when the boost is off or asks for nothing, so the page then
// drops its sheet.
std::string build_boost_css(const Boost& boost);

}  // namespace orvel
