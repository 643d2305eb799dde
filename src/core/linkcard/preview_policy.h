#pragma once

#include <string_view>

namespace orvel::linkcard {

// Whether the browser may fetch this address on its own for a card: a plain
// http or https page on a name or a public-looking IPv4 address, without
// credentials, no longer than 2048 bytes, whose path and query hold no word
// of an acting link (sign out, delete, buy, confirm …) and whose path does
// not end in a file's extension. Lookups come later: this test makes none.
bool preview_url_allowed(std::string_view url);

}  // namespace orvel::linkcard
