#include "core/filters/filter_catalogue.h"

#include <array>

namespace orvel {

std::span<const FilterList> filter_catalogue() {
  static constexpr std::array<FilterList, 8> kCatalogue{{
      {"easylist", true},
      {"easyprivacy", true},
      {"hostwatch", true},
      {"ublock", true},
      {"ublock-privacy", true},
      {"abpvn", true},
      {"easylist-cookie", true},
      {"brisko-annoyance", false},
  }};
  return kCatalogue;
}

}  // namespace orvel
