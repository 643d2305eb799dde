#pragma once

// The eight downloadable filter lists the browser knows, the seed of
// filtering taken from the settings, and the list files in `Filters/`.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

struct Settings;

enum class FilterListKind : uint8_t { Ads = 0, Privacy = 1, Cookies = 2, Regional = 3, Annoyances = 4 };

// One catalogue entry; `id` is also the stem of its file.
struct FilterList {
  std::string_view id;
  std::string_view name;
  std::string_view url;
  FilterListKind kind;
  bool on_by_default;
};

// In catalogue order, which is also the order of downloading, building and
// hashing.
std::span<const FilterList> filter_catalogue();

// "ads", "privacy", "cookies", "regional", "annoyances".
std::string_view filter_kind_name(FilterListKind kind);

// What filtering needs of the settings, owned by whoever runs with it.
struct FilterSeed {
  std::vector<std::string> lists;  // ascending by bytes, each id once
  bool adblock = true;
  bool cookie_banners = true;

  bool operator==(const FilterSeed&) const = default;
};

FilterSeed filter_seed(const Settings& settings);

// The switch that governs lists of `kind`: cookie banners for cookie
// lists, ad blocking for every other kind.
bool kind_flag(const FilterSeed& seed, FilterListKind kind);

// `Filters` in the data folder, created with its parents when missing.
std::filesystem::path filters_dir();

// The catalogue ids whose "{id}.txt" exists in `folder`, in catalogue order.
std::vector<std::string> cached_filter_list_ids(const std::filesystem::path& folder);

// The catalogue ids that are enabled in the seed, whose kind is switched
// on and whose file exists, in catalogue order.
std::vector<std::string> active_filter_lists(const FilterSeed& seed, const std::filesystem::path& folder);

}  // namespace orvel
