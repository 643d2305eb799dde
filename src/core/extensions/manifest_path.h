#pragma once

// Paths a manifest gives for the extension's own pages and pictures.

#include <optional>
#include <string>

#include "core/json/value.h"

namespace orvel::extensions {

// A string member (null: absent) as a path inside the extension folder:
// trimmed, without leading "/"; none for anything else, for nothing left,
// or for a path holding "..", ":" or "\".
std::optional<std::string> manifest_path(const json::Value* value);

// The icon to show of a manifest's `icons` object (size → path): the
// largest of at most 128 pixels, else the smallest; none without any.
std::optional<std::string> choose_icon(const json::Value& icons);

}  // namespace orvel::extensions
