/*
 * Turns the settings into a normalized seed and answers which catalogue lists are on disk and
 * which of them take part in filtering. The results follow catalogue order, whatever order the
 * settings had.
 */
#include <algorithm>
#include <system_error>

#include "core/filters/filter_catalogue.h"
#include "core/paths/paths.h"
#include "core/settings/settings.h"

namespace orvel {

namespace {

bool list_file_exists(const std::filesystem::path& folder, std::string_view id) {
  std::error_code ec;
  std::filesystem::path file = folder / (std::string(id) + ".txt");
  // The error_code form does not throw on file system errors; a file whose state cannot be read
  // counts as absent.
  std::filesystem::file_status status = std::filesystem::status(file, ec);
  return !ec && std::filesystem::exists(status);
}

}  // namespace

std::string_view filter_kind_name(FilterListKind kind) {
  switch (kind) {
    case FilterListKind::Ads: return "ads";
    case FilterListKind::Privacy: return "privacy";
    case FilterListKind::Cookies: return "cookies";
    case FilterListKind::Regional: return "regional";
    case FilterListKind::Annoyances: return "annoyances";
  }
  // Reached only for a value outside the enumerators, such as one cast from a number.
  return "ads";
}

FilterSeed filter_seed(const Settings& settings) {
  FilterSeed seed;
  seed.lists = settings.filter_lists;
  std::sort(seed.lists.begin(), seed.lists.end());
  // unique drops only neighbouring duplicates, so the sort has to come first: b, a, b becomes a,
  // b, b and then a, b. Equal selections thus give equal seeds.
  seed.lists.erase(std::unique(seed.lists.begin(), seed.lists.end()), seed.lists.end());
  seed.adblock = settings.adblock;
  seed.cookie_banners = settings.block_cookie_banners;
  return seed;
}

bool kind_flag(const FilterSeed& seed, FilterListKind kind) {
  return kind == FilterListKind::Cookies ? seed.cookie_banners : seed.adblock;
}

std::filesystem::path filters_dir() {
  std::filesystem::path dir = paths::data_dir() / "Filters";
  // A folder that cannot be made shows up as missing list files later.
  (void)paths::make_private_dirs(dir);
  return dir;
}

std::vector<std::string> cached_filter_list_ids(const std::filesystem::path& folder) {
  std::vector<std::string> ids;
  for (const FilterList& list : filter_catalogue())
    if (list_file_exists(folder, list.id)) ids.emplace_back(list.id);
  return ids;
}

std::vector<std::string> active_filter_lists(const FilterSeed& seed, const std::filesystem::path& folder) {
  std::vector<std::string> ids;
  for (const FilterList& list : filter_catalogue()) {
    if (std::find(seed.lists.begin(), seed.lists.end(), list.id) == seed.lists.end()) continue;
    // The switch is tested first, which spares the disk a query for lists that are switched off.
    if (!kind_flag(seed, list.kind) || !list_file_exists(folder, list.id)) continue;
    ids.emplace_back(list.id);
  }
  return ids;
}

}  // namespace orvel
