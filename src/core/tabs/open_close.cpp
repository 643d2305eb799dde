// Tabs coming and going: opening, closing, activating, taking in.
#include <algorithm>

#include "core/tabs/operations.h"
#include "core/tabs/positions.h"

namespace orvel::tabs {
namespace {

// The opener when it is in the store and shares the new tab's key.
const Tab* usable_opener(const TabStore& store, const Tab& tab) {
  if (!tab.opener) return nullptr;
  const Tab* opener = tab_by_id(store, *tab.opener);
  // An opener with another key counts as none, so a new tab does not inherit a space or group
  // across profile keys.
  return opener != nullptr && same_profile_key(*opener, tab) ? opener : nullptr;
}

// A private tab gets space 0. Otherwise the opener's space wins, then that of the profile's newest
// tab, then that of its first tab, and 0 when the profile has no other non-private tab here.
std::uint32_t space_for_new_tab(const TabStore& store, const Tab& tab, const Tab* opener) {
  if (tab.incognito) return 0;
  if (opener != nullptr) return opener->space;
  auto same_profile = [&](const Tab& other) { return !other.incognito && other.profile == tab.profile; };
  if (const Tab* newest = newest_tab_where(store, same_profile)) return newest->space;
  if (auto first = first_index_where(store, same_profile)) return store.tabs[*first].space;
  return 0;
}

// After the opener and the run of its children that follow it directly, so
// that tabs opened one after another from one page keep their order.
std::size_t place_after_opener(const TabStore& store, const Tab& opener) {
  // The dereference relies on `opener` being a tab of this store, as usable_opener ensures. With
  // the opener at 2 and its children at 3 and 4, the result is 5; a child further on, behind an
  // unrelated tab, is not counted.
  std::size_t at = *tab_index(store, opener.id) + 1;
  while (at < store.tabs.size() && store.tabs[at].opener == opener.id && same_profile_key(store.tabs[at], opener)) ++at;
  return at;
}

}  // namespace

std::uint64_t insert_new_tab(TabStore& store, std::string_view profile, bool incognito, std::string_view url,
                             std::optional<std::uint64_t> opener_id, bool activate, std::int64_t now_ms) {
  Tab tab = new_tab_record(take_tab_id(store), profile, incognito, url, now_ms);
  tab.opener = opener_id;
  const Tab* opener = usable_opener(store, tab);
  tab.space = space_for_new_tab(store, tab, opener);
  std::size_t at = store.tabs.size();
  if (opener != nullptr) {
    at = place_after_opener(store, *opener);
    if (!opener->pinned) tab.group = opener->group;
  } else if (auto after = after_last_where(store, [&](const Tab& t) { return same_profile_key(t, tab); })) {
    at = *after;
  }
  const std::uint64_t id = tab.id;
  // `opener` points into `store.tabs`, so its place and group are read before this insertion,
  // which can move the tabs in memory. The id was copied above because `tab` is moved from here.
  insert_tab_at(store, at, std::move(tab));
  normalize_tab_order(store);
  // Looked up again by id, since normalizing may have put the tab at another index than `at`.
  if (activate || !store.active) make_tab_active(store, *tab_by_id(store, id), now_ms);
  return id;
}

// The tab must already be in the store; this only moves it and sets its pin and group.
bool put_tab_back(TabStore& store, std::uint64_t id, std::size_t index, bool pinned,
                  std::optional<std::uint64_t> group) {
  const auto at = tab_index(store, id);
  if (!at) return false;
  Tab tab = remove_tab_at(store, *at);
  tab.pinned = pinned && !tab.incognito;
  tab.group.reset();
  // With no `group` given the comparison is false for every group, so the tab stays ungrouped.
  const auto same_group = [&](const TabGroup& g) { return group == g.id && g.profile == tab.profile; };
  if (!tab.pinned && !tab.incognito && std::any_of(store.groups.begin(), store.groups.end(), same_group))
    tab.group = group;
  // The tab is already out of the list, so `index` counts the others only: with five tabs and
  // index 9, min(9, 4) puts it at the end.
  insert_tab_at(store, std::min(index, store.tabs.size()), std::move(tab));
  normalize_tab_order(store);
  return true;
}

std::optional<Tab> remove_tab(TabStore& store, std::uint64_t id, std::int64_t now_ms) {
  const auto index = tab_index(store, id);
  if (!index) return std::nullopt;
  Tab removed = remove_tab_at(store, *index);
  // Leaves the order before the searches below, which would otherwise meet an id that no longer
  // has a tab.
  std::erase(store.activation_order, id);
  const bool was_active = store.active == id;

  if (store.split && (store.split->a == id || store.split->b == id)) {
    const std::uint64_t other = store.split->a == id ? store.split->b : store.split->a;
    store.split.reset();
    if (was_active) {
      // The pane left standing is the one the user sees next.
      std::erase(store.activation_order, other);
      // The back of the order is its newest end. With order 4, 7, 9 and active tab 9 split with 4,
      // closing 9 leaves 4, 7 and this makes it 7, 4, so the search below reaches 4 first.
      store.activation_order.push_back(other);
    }
  }
  for (Tab& tab : store.tabs)
    if (tab.opener == id) tab.opener.reset();

  if (was_active) {
    // Cleared first, so that closing the last tab leaves the store with no active tab.
    store.active.reset();
    // The searches widen step by step: same key and space, then same key, then any tab that was
    // ever active.
    const Tab* next =
        newest_tab_where(store, [&](const Tab& t) { return same_profile_key(t, removed) && t.space == removed.space; });
    if (next == nullptr) next = newest_tab_where(store, [&](const Tab& t) { return same_profile_key(t, removed); });
    if (next == nullptr) next = newest_tab_where(store, [](const Tab&) { return true; });
    // Nothing was ever activated since the restore: the neighbour that
    // moved into the closed tab's place.
    if (next == nullptr && !store.tabs.empty()) next = &store.tabs[std::min(*index, store.tabs.size() - 1)];
    if (next != nullptr) make_tab_active(store, *tab_by_id(store, next->id), now_ms);
  }
  normalize_tab_order(store);
  return removed;
}

bool mark_tab_active(TabStore& store, std::uint64_t id, std::int64_t now_ms) {
  Tab* tab = tab_by_id(store, id);
  if (tab == nullptr) return false;
  make_tab_active(store, *tab, now_ms);
  return true;
}

std::uint64_t adopt_tab(TabStore& store, Tab tab, bool activate, std::int64_t now_ms) {
  // Group ids are numbered per window, so a kept one could match an unrelated group of this store.
  tab.group.reset();
  tab.opener.reset();
  tab.pinned = false;
  const std::uint64_t id = tab.id;
  // A tab already here under the same id is replaced, which keeps ids unique for the lookups by
  // id.
  std::erase_if(store.tabs, [&](const Tab& t) { return t.id == id; });
  store.tabs.push_back(std::move(tab));
  normalize_tab_order(store);
  if (activate || !store.active) make_tab_active(store, *tab_by_id(store, id), now_ms);
  return id;
}

}  // namespace orvel::tabs
