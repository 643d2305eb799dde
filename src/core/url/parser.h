#pragma once

#include <string_view>

#include "core/result.h"
#include "core/url/url.h"

namespace orvel::url {

// The full parser, which every shape of address goes through; parse()
// hands it what the plain-address path does not take. `base` may be null.
Result<Url> parse_in_full(std::string_view input, const Url* base);

}  // namespace orvel::url
