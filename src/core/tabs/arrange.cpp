// Moving tabs within a window: next to another tab, as a group, pinned,
// to another space, into the split pair.
#include <algorithm>

#include "core/tabs/operations.h"
#include "core/tabs/positions.h"

namespace orvel::tabs {

bool move_tab_next_to(TabStore& store, std::uint64_t tab_id, std::uint64_t target_id, bool after) {
  if (tab_id == target_id) return false;
  const Tab* tab = tab_by_id(store, tab_id);
  const Tab* target = tab_by_id(store, target_id);
  if (tab == nullptr || target == nullptr || !same_profile_key(*tab, *target)) return false;
  Tab moved = remove_tab_at(store, *tab_index(store, tab_id));
  target = tab_by_id(store, target_id);
  moved.pinned = target->pinned;
  moved.group = target->pinned ? std::nullopt : target->group;
  const std::size_t at = *tab_index(store, target_id) + (after ? 1 : 0);
  insert_tab_at(store, at, std::move(moved));
  normalize_tab_order(store);
  return true;
}

bool move_group_tabs(TabStore& store, std::uint64_t group, std::uint64_t target_id, bool after) {
  const Tab* target = tab_by_id(store, target_id);
  if (target == nullptr || target->group == group) return false;
  const std::string key(profile_key(*target));
  auto moving = [&](const Tab& t) { return t.group == group && profile_key(t) == key; };
  if (std::none_of(store.tabs.begin(), store.tabs.end(), moving)) return false;

  const bool target_pinned = target->pinned;
  std::uint64_t anchor = target_id;
  if (const std::optional<std::uint64_t> other = target->group) {
    const auto members = group_member_ids(store, *other);
    anchor = after ? members.back() : members.front();
  }

  std::vector<Tab> taken;
  for (const Tab& t : store.tabs)
    if (moving(t)) taken.push_back(t);
  std::erase_if(store.tabs, moving);

  std::size_t at = store.tabs.size();
  if (target_pinned) {
    at = *after_last_where(store, [&](const Tab& t) { return t.pinned && profile_key(t) == key; });
  } else if (auto anchor_index = tab_index(store, anchor)) {
    at = *anchor_index + (after ? 1 : 0);
  }
  store.tabs.insert(store.tabs.begin() + static_cast<std::ptrdiff_t>(at), taken.begin(), taken.end());
  normalize_tab_order(store);
  return true;
}

bool set_tab_pinned(TabStore& store, std::uint64_t tab_id, bool pinned) {
  const Tab* tab = tab_by_id(store, tab_id);
  if (tab == nullptr || tab->incognito) return false;
  if (!pinned) {
    // The normalisation makes it the first unpinned tab of its key.
    tab_by_id(store, tab_id)->pinned = false;
  } else {
    Tab moved = remove_tab_at(store, *tab_index(store, tab_id));
    moved.pinned = true;
    moved.group.reset();
    const std::string key(profile_key(moved));
    auto at = after_last_where(store, [&](const Tab& t) { return t.pinned && profile_key(t) == key; });
    if (!at) at = first_index_where(store, [&](const Tab& t) { return profile_key(t) == key; });
    insert_tab_at(store, at.value_or(store.tabs.size()), std::move(moved));
  }
  normalize_tab_order(store);
  return true;
}

bool set_tab_space(TabStore& store, std::uint64_t tab_id, std::uint32_t space) {
  Tab* tab = tab_by_id(store, tab_id);
  if (tab == nullptr || tab->incognito || tab->space == space) return false;
  tab->space = space;
  tab->group.reset();
  if (store.split && (store.split->a == tab_id || store.split->b == tab_id)) store.split.reset();
  normalize_tab_order(store);
  return true;
}

bool pair_split_tabs(TabStore& store, std::uint64_t a, std::uint64_t b) {
  if (a == b) return false;
  const Tab* tab_a = tab_by_id(store, a);
  const Tab* tab_b = tab_by_id(store, b);
  if (tab_a == nullptr || tab_b == nullptr || !same_profile_key(*tab_a, *tab_b)) return false;
  const double ratio = store.split ? store.split->ratio : 0.5;
  if (tab_a->pinned == tab_b->pinned) {
    if (*tab_index(store, a) < *tab_index(store, b))
      move_tab_next_to(store, b, a, true);
    else
      move_tab_next_to(store, a, b, false);
  }
  store.split = SplitState{a, b, ratio};
  return true;
}

void toggle_profile_collapsed(TabStore& store, std::string_view key) {
  auto found = std::find(store.collapsed_profiles.begin(), store.collapsed_profiles.end(), key);
  if (found != store.collapsed_profiles.end())
    store.collapsed_profiles.erase(found);
  else
    store.collapsed_profiles.emplace_back(key);
}

}  // namespace orvel::tabs
