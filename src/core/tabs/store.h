#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/tabs/tab.h"
#include "core/tabs/tab_group.h"

namespace orvel::tabs {

// Two tabs of one profile key shown side by side.
struct SplitState {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  double ratio = 0.5;  // divider position, kept within 0.05 … 0.95

  bool operator==(const SplitState&) const = default;
};

// One window's tab model. After every operation (operations.h):
// - the tabs of one profile key are contiguous, pinned tabs first in their
//   block, and the unpinned members of one group contiguous;
// - every group has at least one member;
// - `activation_order` holds each id at most once and `active` names a tab
//   of the store (none only when there is no tab).
// Tabs are found by a linear scan; other records refer to them by id.
struct TabStore {
  std::optional<std::uint64_t> active;
  std::optional<SplitState> split;
  std::vector<Tab> tabs;                        // display order
  std::vector<TabGroup> groups;                 // creation order
  std::vector<std::string> collapsed_profiles;  // profile keys shown folded
  std::vector<std::uint64_t> activation_order;  // oldest first, newest last
  std::uint64_t next_tab_id = 1;
  std::uint64_t next_group_id = 1;

  bool operator==(const TabStore&) const = default;
};

// Tab ids of the window with id n start at n × kWindowIdSpan + 1, so ids
// stay unique over the windows of a run.
inline constexpr std::uint64_t kWindowIdSpan = 1'000'000'000;

// The empty store of a window opened afresh.
TabStore empty_tab_store(std::uint64_t window_id);

// The next tab or group id, moving its counter on; a counter at 0 gives 1.
std::uint64_t take_tab_id(TabStore& store);
std::uint64_t take_group_id(TabStore& store);

// Restores the order invariants: key blocks where their first tab stands,
// pinned tabs first in a block, each group gathered where its first
// unpinned member stands; groups without a member are dropped.
void normalize_tab_order(TabStore& store);

// The order lists of tabs are shown in: the tabs of each profile in
// `profile_ids` order, then the private tabs, then the rest, each in `tabs`
// order.
std::vector<std::uint64_t> display_tab_ids(const TabStore& store, std::span<const std::string> profile_ids);

// The tab with this id, or null.
Tab* tab_by_id(TabStore& store, std::uint64_t id);
const Tab* tab_by_id(const TabStore& store, std::uint64_t id);
std::optional<std::size_t> tab_index(const TabStore& store, std::uint64_t id);

// Walking the activation order from newest to oldest, the first tab that
// is still in the store and satisfies `pred`; null when none does.
template <class Pred>
const Tab* newest_tab_where(const TabStore& store, Pred pred) {
  for (auto id = store.activation_order.rbegin(); id != store.activation_order.rend(); ++id) {
    const Tab* tab = tab_by_id(store, *id);
    if (tab != nullptr && pred(*tab)) return tab;
  }
  return nullptr;
}

// Puts a record at `index` (at most the length) / takes out the one at
// `index` (below the length); an index outside is a broken invariant.
void insert_tab_at(TabStore& store, std::size_t index, Tab tab);
Tab remove_tab_at(TabStore& store, std::size_t index);

// Makes an existing tab the active one: `last_active` now, `active` its id,
// and its id last (newest) in the activation order.
void make_tab_active(TabStore& store, Tab& tab, std::int64_t now_ms);

}  // namespace orvel::tabs
