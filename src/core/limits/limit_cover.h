#pragma once

// The scripts that put the time-limit cover over a page and take it away;
// the page helper draws it.

#include <string>

#include "core/limits/limit_status.h"

namespace orvel::limits {

// Covers the page of a site whose time is used up: the cover names the
// host, the time used and the limit as the user set it (not the allowance
// with extra time).
std::string limit_cover_script(const LimitUsage& over);

std::string limit_uncover_script();

}  // namespace orvel::limits
