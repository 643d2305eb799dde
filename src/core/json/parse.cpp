/*
 * Reads text holding exactly one JSON value; anything after it fails.
 */
#include "core/json/json.h"

namespace orvel::json {

Status parse(std::string_view text, Value& out) {
  TextReader reader(text);
  ORVEL_TRY(reader.read_any(out));
  return reader.finish();
}

}  // namespace orvel::json
