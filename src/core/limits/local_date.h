#pragma once

#include <ctime>
#include <string>

namespace orvel::limits {

// A calendar date as "YYYY-MM-DD", every part zero-padded so that the texts
// sort in time order.
std::string date_text(const std::tm& date);

// Today's date in local time; the empty text when the wall clock cannot be
// converted to local time.
std::string local_date_text();

}  // namespace orvel::limits
