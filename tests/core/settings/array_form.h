#pragma once

#include <nlohmann/json.hpp>

#include "core/json/value.h"
#include "core/settings/settings_json.h"

namespace orvel::testing {

// The members of `s` as one array in declaration order: the array form
// that settings.json and the value form both accept.
inline json::Value array_form(const Settings& s) {
  const json::Value object = settings_to_value(s);
  json::Value array = json::Value::array();
  for (std::size_t i = 0; i < kSettingsMemberCount; ++i) array.push_back(object.at(settings_key(i)));
  return array;
}

}  // namespace orvel::testing
