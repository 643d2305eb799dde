#pragma once

#include <string_view>

#include "core/url/url.h"

namespace orvel::url {

// The shape nearly every address a page loads has: "http", "https", "ws",
// "wss" or "ftp" in lower case, "//", a domain of letters, digits, '-',
// '.' and '_', perhaps a port (not the scheme's own, no leading zero),
// then a path, query and fragment in which nothing is to be
// escaped and no segment is a dot. Such an address serialises as it is
// written (its host lower-cased, "/" for a missing path), so it is parsed
// in one pass and copied once. Fills `url` and gives true for that shape,
// whatever the base; gives false for any other, leaving `url` to be thrown
// away and the input to the full parser.
bool parse_plain_address(std::string_view input, Url& url);

}  // namespace orvel::url
