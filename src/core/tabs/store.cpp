/*
 * Holds the basic operations on one window's tab list: handing out ids, finding, inserting and
 * removing tabs, restoring their order and marking one active. Inserting and removing touch only
 * the list itself, so the caller must bring `active`, `split`, the activation order and the
 * grouping back in line, the last with normalize_tab_order.
 */
#include "core/tabs/store.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "core/result.h"

namespace orvel::tabs {

TabStore empty_tab_store(std::uint64_t window_id) {
  TabStore store;
  // Window 2 starts at 2 × 1'000'000'000 + 1 = 2'000'000'001.
  store.next_tab_id = window_id * kWindowIdSpan + 1;
  return store;
}

std::uint64_t take_tab_id(TabStore& store) {
  const std::uint64_t id = store.next_tab_id == 0 ? 1 : store.next_tab_id;
  store.next_tab_id = id + 1;
  return id;
}

std::uint64_t take_group_id(TabStore& store) {
  const std::uint64_t id = store.next_group_id == 0 ? 1 : store.next_group_id;
  store.next_group_id = id + 1;
  return id;
}

void normalize_tab_order(TabStore& store) {
  // These views point into the tabs of the store, so the tabs are copied, not moved, into
  // `ordered`, and the list is replaced only once the keys are no longer needed.
  std::vector<std::string_view> keys;
  for (const Tab& tab : store.tabs)
    if (std::find(keys.begin(), keys.end(), profile_key(tab)) == keys.end()) keys.push_back(profile_key(tab));

  std::vector<Tab> ordered;
  ordered.reserve(store.tabs.size());
  for (std::string_view key : keys) {
    for (const Tab& tab : store.tabs)
      if (profile_key(tab) == key && tab.pinned) ordered.push_back(tab);
    // The first unpinned member of a group pulls in all the others, and later ones are passed
    // over. Within one key, a (group 7), b, c (group 7) and pinned d become d, a, c, b.
    std::set<std::uint64_t> gathered;
    for (const Tab& tab : store.tabs) {
      if (profile_key(tab) != key || tab.pinned) continue;
      if (!tab.group) {
        ordered.push_back(tab);
        continue;
      }
      if (!gathered.insert(*tab.group).second) continue;
      for (const Tab& member : store.tabs)
        if (profile_key(member) == key && !member.pinned && member.group == tab.group) ordered.push_back(member);
    }
  }
  store.tabs = std::move(ordered);

  // Any tab naming the group keeps it alive, a pinned one too.
  std::erase_if(store.groups, [&](const TabGroup& group) {
    return std::none_of(store.tabs.begin(), store.tabs.end(), [&](const Tab& tab) { return tab.group == group.id; });
  });
}

std::vector<std::uint64_t> display_tab_ids(const TabStore& store, std::span<const std::string> profile_ids) {
  std::vector<std::uint64_t> ids;
  // Lets each id be listed once, so a profile given twice adds nothing and the last pass picks up
  // just the tabs whose key was not covered.
  std::set<std::uint64_t> listed;
  auto add_key = [&](std::string_view key) {
    for (const Tab& tab : store.tabs)
      if (profile_key(tab) == key && listed.insert(tab.id).second) ids.push_back(tab.id);
  };
  for (const std::string& profile : profile_ids) add_key(profile);
  add_key(kPrivateKey);
  for (const Tab& tab : store.tabs)
    if (listed.insert(tab.id).second) ids.push_back(tab.id);
  return ids;
}

Tab* tab_by_id(TabStore& store, std::uint64_t id) {
  const auto index = tab_index(store, id);
  return index ? &store.tabs[*index] : nullptr;
}

const Tab* tab_by_id(const TabStore& store, std::uint64_t id) {
  const auto index = tab_index(store, id);
  return index ? &store.tabs[*index] : nullptr;
}

std::optional<std::size_t> tab_index(const TabStore& store, std::uint64_t id) {
  for (std::size_t i = 0; i < store.tabs.size(); ++i)
    if (store.tabs[i].id == id) return i;
  return std::nullopt;
}

void insert_tab_at(TabStore& store, std::size_t index, Tab tab) {
  if (index > store.tabs.size()) broken_invariant("tab inserted past the end of its window's list");
  store.tabs.insert(store.tabs.begin() + static_cast<std::ptrdiff_t>(index), std::move(tab));
}

Tab remove_tab_at(TabStore& store, std::size_t index) {
  if (index >= store.tabs.size()) broken_invariant("tab taken from past the end of its window's list");
  Tab tab = std::move(store.tabs[index]);
  store.tabs.erase(store.tabs.begin() + static_cast<std::ptrdiff_t>(index));
  return tab;
}

void make_tab_active(TabStore& store, Tab& tab, std::int64_t now_ms) {
  tab.last_active = now_ms;
  store.active = tab.id;
  // Removing the old entry first keeps the id unique: activating 1 in the order 1, 2, 3 gives 2,
  // 3, 1.
  std::erase(store.activation_order, tab.id);
  store.activation_order.push_back(tab.id);
}

}  // namespace orvel::tabs
