#pragma once

#include <string_view>

#include "core/json/value.h"
#include "core/settings/settings.h"

namespace orvel {

// Changes one setting from a page: the record goes to its value form, the
// member under `key` takes `value`, and the whole object is read back and
// normalised. True when the settings were replaced; a refused key or a bad
// value logs a warning and leaves them as they were. The caller applies
// the side effects of what changed, marks the settings for saving and
// pushes them to the pages.
bool set_setting(Settings& settings, std::string_view key, json::Value value);

}  // namespace orvel
