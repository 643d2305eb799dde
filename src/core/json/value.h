#pragma once

#include <nlohmann/json_fwd.hpp>

namespace orvel::json {

// A JSON value held in memory. Objects hold each key once and keep their
// keys in ascending byte order at every level, whatever order they were
// added in. Include <nlohmann/json.hpp> where a value is built or looked at;
// headers that only pass values along need no more than this one.
using Value = nlohmann::json;

}  // namespace orvel::json
