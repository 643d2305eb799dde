#pragma once

// The filter engine of the built-in rules and of the enabled list files,
// with its cache (`engine.dat` under the key in `engine.key`).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/adblock/engine.h"
#include "core/filters/filter_catalogue.h"

namespace orvel::filters {

// The fallback rules used until lists are downloaded, and the cookie
// banner rules; 62 and 30 rule lines.
extern const std::string_view kBuiltinEssentials;
extern const std::string_view kBuiltinCookieBanners;

// Non-empty trimmed lines that start with neither "[" nor "!".
uint64_t rule_line_count(std::string_view text);

// 16 lower-case hex digits over the switches, the enabled ids, the version,
// the built-in lengths and the metadata of the enabled list files.
std::string filter_cache_key(const std::filesystem::path& folder, const FilterSeed& seed);

// The built-in rules the seed's switches select; touches no file.
std::shared_ptr<const adblock::Engine> build_builtin_engine(const FilterSeed& seed);

struct BuiltEngine {
  std::shared_ptr<const adblock::Engine> engine;
  std::vector<std::string> active;  // the lists in the engine, catalogue order
  uint64_t rules = 0;               // 0 when the engine came from the cache
};

// Loads `engine.dat` when `engine.key` matches, else builds and stores it.
BuiltEngine load_or_build_engine(const FilterSeed& seed, const std::filesystem::path& folder);

}  // namespace orvel::filters
