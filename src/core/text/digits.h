#pragma once

#include <string>
#include <string_view>

namespace orvel::text {

// The run of ASCII digits "0" to "9" the text starts with; empty when it
// starts with anything else.
std::string_view leading_digits(std::string_view text);

// Every ASCII digit of the text, in order; everything else left out.
std::string digits_only(std::string_view text);

}  // namespace orvel::text
