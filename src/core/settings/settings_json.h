#pragma once

#include <string>
#include <string_view>

#include "core/json/source.h"
#include "core/json/value.h"
#include "core/result.h"
#include "core/settings/settings.h"

namespace orvel {

// Reads one record, object or array form, from where the source stands.
// Keys missing from the text take the defaults, except that floatMigrated
// reads false and lastRunVersion empty; one bad value fails the whole read.
Status read_settings(json::Source& source, Settings& out);

// The whole text of settings.json as one record, nothing but white space
// after it: what the stored-file reader decodes.
Result<Settings> settings_from_text(std::string_view text);

// Appends the pretty text of settings.json: all 83 keys in declaration
// order, two spaces per level, no line break at the end.
void write_settings_json(const Settings& settings, std::string& out);

// The record as a JSON object with all 83 keys (in byte order of the keys,
// like every object value). Never fails.
json::Value settings_to_value(const Settings& settings);

// A record from a JSON value by the rules of settings.json; failures carry
// no position.
Result<Settings> settings_from_value(json::Value value);

}  // namespace orvel
