#pragma once

#include <string>

#include "core/json/record.h"

namespace orvel {

// A site's restyling, kept per host in the settings and carried by the
// command that changes it: switched on, a font family, a colour look and
// the user's own CSS.
struct Boost {
  bool on = true;
  std::string font;
  std::string look;
  std::string css;

  bool operator==(const Boost&) const = default;
};
const json::Record<Boost>& json_record(json::Tag<Boost>);

}  // namespace orvel
