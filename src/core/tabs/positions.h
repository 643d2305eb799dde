#pragma once

#include <cstddef>
#include <optional>

#include "core/tabs/store.h"

// Where a tab goes: positions in a store's list found by a predicate.
namespace orvel::tabs {

template <class Pred>
std::optional<std::size_t> first_index_where(const TabStore& store, Pred pred) {
  for (std::size_t i = 0; i < store.tabs.size(); ++i)
    if (pred(store.tabs[i])) return i;
  return std::nullopt;
}

// The position right after the last tab that satisfies `pred`.
template <class Pred>
std::optional<std::size_t> after_last_where(const TabStore& store, Pred pred) {
  for (std::size_t i = store.tabs.size(); i > 0; --i)
    if (pred(store.tabs[i - 1])) return i;
  return std::nullopt;
}

}  // namespace orvel::tabs
