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

// `folder`/webkit/"{key}.ok": present while the store holds the compiled list.
std::filesystem::path rule_list_marker_path(const std::filesystem::path& folder, std::string_view key);

}  // namespace orvel::filters
