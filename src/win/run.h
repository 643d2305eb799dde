#pragma once

#include <string>
#include <vector>

#include "core/result.h"

namespace orvel {

// Turns the process into the browser. Returns only when the start failed,
// with the reason.
Status run(std::vector<std::string> args);

}  // namespace orvel
