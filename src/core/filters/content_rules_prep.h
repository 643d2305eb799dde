#pragma once

// What the engine's content-rule compiler needs of a filter run: nothing
// (no blocking), a key to look up, or a key with the rule JSON to compile.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/filters/filter_catalogue.h"

namespace orvel::filters {

inline constexpr size_t kMaxContentRules = 140'000;

struct ContentRulesPayload {
  std::optional<std::string> key;
  std::optional<std::string> json;
};

ContentRulesPayload prepare_content_rules(const FilterSeed& seed, const std::filesystem::path& folder);

// The rules a start puts in force at once, before the filter run: the
// compiled list of the current lists when the store holds it (a key
// alone), else the built-in network rules under a key of their own, a key
// alone once they are compiled. Nothing with `adblock` off. Reads only
// markers and list metadata, and converts the built-in text alone.
ContentRulesPayload start_content_rules(const FilterSeed& seed, const std::filesystem::path& folder);

// Keys of the built-in rules' lists start with this; the store keeps them
// when it drops the lists of other keys.
inline constexpr std::string_view kBuiltinRulesKeyPrefix = "builtin-";

// `folder`/webkit/"{key}.ok": present while the store holds the compiled list.
std::filesystem::path rule_list_marker_path(const std::filesystem::path& folder, std::string_view key);

}  // namespace orvel::filters
