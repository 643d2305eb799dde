/*
 * Decides what WebKit has to compile for a filter seed and makes the JSON for it when needed. A
 * key is worked out first, and a marker file named after it tells whether the compiled lists
 * exist; if so, the key goes back alone and no rule is converted. prepare_content_rules covers the
 * chosen lists, while start_content_rules falls back to the built-in rules to stay quick. Both
 * only look for markers and do not write them.
 */
#include "core/filters/content_rules_prep.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "core/adblock/content_rules.h"
#include "core/filters/engine_cache.h"
#include "core/log/log.h"
#include "core/text/utf8.h"
#include "core/vault/file_io.h"

namespace orvel::filters {

namespace {

// A marker that cannot be examined counts as missing: the rules are then prepared again instead of
// an exception leaving the call.
bool marker_exists(const std::filesystem::path& marker) {
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(marker, ec);
  return !ec && std::filesystem::exists(status);
}

// The rule JSON of a filter set as WebKit takes it; none without a
// blocking rule.
struct RuleJson {
  RuleChunks chunks;
  size_t rules = 0;
};

std::optional<RuleJson> rule_json(const adblock::FilterSet& set) {
  adblock::SplitRules split = adblock::split_content_rules(adblock::convert_to_content_rules(set));
  // Exceptions alone have nothing to lift, so a set without a blocking rule is treated as empty.
  if (split.blocking.empty()) return std::nullopt;
  split = adblock::cap_content_rules(std::move(split), kMaxContentRules);
  // The count is taken after the cap, so it tells what is handed over, not what the lists held.
  return RuleJson{.chunks = adblock::content_rules_json_chunks(split, kContentRulesChunk),
                  .rules = split.blocking.size() + split.exceptions.size()};
}

}  // namespace

std::filesystem::path rule_list_marker_path(const std::filesystem::path& folder, std::string_view key) {
  return folder / "webkit" / (std::string(key) + ".ok");
}

std::string rule_list_marker_text(size_t count) {
  return std::to_string(count);
}

size_t rule_list_count(std::string_view marker_text) {
  size_t count = 0;
  const char* end = marker_text.data() + marker_text.size();
  auto [at, error] = std::from_chars(marker_text.data(), end, count);
  // The whole text must be a number above zero: "12" gives 12, while "", "0" and "12\n" give 1.
  return error == std::errc() && at == end && count > 0 ? count : 1;
}

// For key "k" and count 3 the ids are "k", "k-1" and "k-2"; a count of 0 is taken as 1, so the key
// itself is always among them.
std::vector<std::string> rule_list_ids(std::string_view key, size_t count) {
  std::vector<std::string> ids;
  for (size_t n = 0; n < std::max<size_t>(count, 1); ++n)
    ids.push_back(n == 0 ? std::string(key) : fmt::format("{}-{}", key, n));
  return ids;
}

// An empty payload means no blocking, a key alone means already compiled, and a key with JSON
// means the caller has lists to compile under that key.
ContentRulesPayload prepare_content_rules(const FilterSeed& seed, const std::filesystem::path& folder) {
  if (!seed.adblock) return {};
  std::string key = filter_cache_key(folder, seed);
  if (marker_exists(rule_list_marker_path(folder, key))) return {std::move(key), std::nullopt};

  // Cookie lists and the built-in cookie rules only hide elements, which the
  // browser does itself; WebKit gets the network rules of the other lists.
  adblock::FilterSet set(true);
  set.add_list(kBuiltinEssentials);
  for (const FilterList& list : filter_catalogue()) {
    if (list.kind == FilterListKind::Cookies) continue;
    if (std::find(seed.lists.begin(), seed.lists.end(), list.id) == seed.lists.end()) continue;
    vault::ReadResult text = vault::read_file(folder / (std::string(list.id) + ".txt"));
    // A list that is missing, unreadable or not UTF-8 is left out, and the rest still take effect.
    if (!text.ok() || !text::is_valid_utf8(text.value())) continue;
    set.add_list(text.value());
  }

  std::optional<RuleJson> json = rule_json(set);
  if (!json) return {};
  log::info("orvel_browser::win::app", fmt::format("bộ luật chặn cho WebKit: {} luật", json->rules));
  return {std::move(key), std::move(json->chunks)};
}

// Checks two keys in turn: that of the full seed, then that of the built-in rules. The fallback
// never goes out under the full key, as its marker would then make prepare_content_rules take the
// small set for the complete one.
ContentRulesPayload start_content_rules(const FilterSeed& seed, const std::filesystem::path& folder) {
  if (!seed.adblock) return {};
  std::string key = filter_cache_key(folder, seed);
  if (marker_exists(rule_list_marker_path(folder, key))) return {std::move(key), std::nullopt};
  adblock::FilterSet set(true);
  set.add_list(kBuiltinEssentials);
  std::optional<RuleJson> json = rule_json(set);
  if (!json) return {};
  // Named by its content: a version whose built-in rules differ compiles
  // its own.
  std::string text;
  // Joined only to be hashed; the payload keeps the chunks apart.
  for (const std::string& chunk : json->chunks) text += chunk;
  std::string builtin = fmt::format("{}{:016x}", kBuiltinRulesKeyPrefix, std::hash<std::string>{}(text));
  if (marker_exists(rule_list_marker_path(folder, builtin))) return {std::move(builtin), std::nullopt};
  return {std::move(builtin), std::move(json->chunks)};
}

}  // namespace orvel::filters
