/*
 * Maps the popup's word to a change of the usage record. The match is exact, and an unknown word
 * returns before the record's day is switched.
 */
#include "core/limits/limit_action.h"

#include "core/limits/usage_day.h"

namespace orvel::limits {

bool apply_limit_action(sideapps::Usage& usage, std::string_view date, const TimeLimit& limit,
                        std::string_view action) {
  if (action == "skip")
    skip_limit_today(usage, date, limit.host);
  else if (action == "extend5")
    extend_limit(usage, date, limit, 5);
  else if (action == "extend15")
    extend_limit(usage, date, limit, 15);
  else
    return false;
  return true;
}

}  // namespace orvel::limits
