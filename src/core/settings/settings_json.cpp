/*
 * Binds the generic json functions to Settings, so the stream, text and value forms all go through
 * the record that json_record returns.
 */
#include "core/settings/settings_json.h"

#include "core/json/json.h"

namespace orvel {

Status read_settings(json::Source& source, Settings& out) {
  return json::read(source, out);
}

Result<Settings> settings_from_text(std::string_view text) {
  return json::from_text<Settings>(text);
}

void write_settings_json(const Settings& settings, std::string& out) {
  // Appends, so whatever out already holds stays in front.
  out += json::to_text(settings, json::Layout::Pretty);
}

json::Value settings_to_value(const Settings& settings) {
  return json::to_value(settings);
}

Result<Settings> settings_from_value(json::Value value) {
  return json::from_value<Settings>(value);
}

}  // namespace orvel
