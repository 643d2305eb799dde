#pragma once

#include <string_view>

#include "core/settings/nested.h"
#include "core/sideapps/usage.h"

namespace orvel::limits {

// A choice made in the limit popup on `date`: "skip" leaves the site
// unlimited for the rest of the day, "extend5" and "extend15" grant that
// many minutes. Any other word changes nothing and gives false.
bool apply_limit_action(sideapps::Usage& usage, std::string_view date, const TimeLimit& limit, std::string_view action);

}  // namespace orvel::limits
