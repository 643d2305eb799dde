#pragma once

#include <string>
#include <string_view>

namespace orvel::win {

// The text after the first `"key":"` in a raw page message, up to the next
// double quote or the end, cut to its first 32 characters; empty when the
// pattern does not occur. Reads the text as it stands, without decoding it.
std::string ipc_field_text(std::string_view message, std::string_view key);

}  // namespace orvel::win
