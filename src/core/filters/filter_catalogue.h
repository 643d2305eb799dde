#pragma once

#include <span>
#include <string_view>

namespace orvel {

// One entry of the fixed catalogue of downloadable filter lists.
struct FilterList {
  std::string_view id;
  bool on_by_default;
};

// The eight lists in their fixed order.
std::span<const FilterList> filter_catalogue();

}  // namespace orvel
