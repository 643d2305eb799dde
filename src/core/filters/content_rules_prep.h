#pragma once

// What the engine's content-rule compiler needs of a filter run: nothing
// (no blocking), a key to look up, or a key with the rule JSON to compile.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/filters/filter_catalogue.h"

namespace orvel::filters {

inline constexpr size_t kMaxContentRules = 140'000;
// The most blocking rules in one of the lists a set is compiled into: WebKit
// reads each list's JSON on the thread that hands it over, so a long one
// stalls the browser.
inline constexpr size_t kContentRulesChunk = 5'000;

// A set's rules as the lists WebKit compiles one after another, each a JSON
// array (adblock::content_rules_json_chunks).
using RuleChunks = std::vector<std::string>;

struct ContentRulesPayload {
  std::optional<std::string> key;
  std::optional<RuleChunks> json;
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

// `folder`/webkit/"{key}.ok": present while the store holds the compiled
// lists of the key; it holds their number (none written: one).
std::filesystem::path rule_list_marker_path(const std::filesystem::path& folder, std::string_view key);
std::string rule_list_marker_text(size_t count);
// The number a marker's text names; one for a text of no number.
size_t rule_list_count(std::string_view marker_text);

// The store's ids for the `count` lists of a key: the key itself for the
// first, "{key}-{n}" for the n-th further one.
std::vector<std::string> rule_list_ids(std::string_view key, size_t count);

}  // namespace orvel::filters
