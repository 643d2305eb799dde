#pragma once

#include <cstddef>
#include <string>

namespace orvel::vault {

// `count` bytes from the system's entropy source. A failing source is a
// broken invariant ("random numbers: <system message>"): nothing may be
// sealed or keyed with weaker bytes.
std::string random_bytes(std::size_t count);

}  // namespace orvel::vault
