#pragma once

#include "core/filters/boost.h"

namespace orvel {

// Drops a font or look that the page script does not offer and cuts an
// oversized style text; `on` is left alone.
void normalize_boost(Boost& boost);

}  // namespace orvel
