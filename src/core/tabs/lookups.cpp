// The tabs other parts pick: the newest of a key, of a space, a sibling.
#include "core/tabs/operations.h"
#include "core/tabs/positions.h"

namespace orvel::tabs {
namespace {

// Walking from newest, else the first in display order.
template <class Pred>
std::optional<std::uint64_t> newest_or_first(const TabStore& store, Pred pred) {
  // A tab that was never activated is missed by this first search, so the scan in display order
  // below still finds one. That matters just after a restore, when the activation order holds a
  // single tab.
  if (const Tab* newest = newest_tab_where(store, pred)) return newest->id;
  if (auto first = first_index_where(store, pred)) return store.tabs[*first].id;
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> newest_tab_of_profile(const TabStore& store, std::string_view key) {
  return newest_or_first(store, [&](const Tab& t) { return profile_key(t) == key; });
}

std::optional<std::uint64_t> newest_tab_in_space(const TabStore& store, std::string_view profile, std::uint32_t space) {
  return newest_or_first(store, [&](const Tab& t) { return !t.incognito && t.profile == profile && t.space == space; });
}

// Unlike the two lookups above, this one does not fall back to display order: a sibling that was
// never active gives none.
std::optional<std::uint64_t> newest_sibling_tab(const TabStore& store, std::uint64_t id) {
  const Tab* tab = tab_by_id(store, id);
  if (tab == nullptr) return std::nullopt;
  const Tab* sibling = newest_tab_where(store, [&](const Tab& t) { return t.id != id && same_profile_key(t, *tab); });
  if (sibling == nullptr) return std::nullopt;
  return sibling->id;
}

std::map<std::string, std::uint32_t> current_space_by_profile(const TabStore& store) {
  std::map<std::string, std::uint32_t> spaces;
  for (const Tab& tab : store.tabs) {
    // The first non-private tab of a profile settles its entry and later ones are skipped, so the
    // fallback `tab.space` below is the space of the profile's first such tab.
    if (tab.incognito || spaces.contains(tab.profile)) continue;
    const Tab* newest = newest_tab_where(store, [&](const Tab& t) { return !t.incognito && t.profile == tab.profile; });
    spaces.emplace(tab.profile, newest != nullptr ? newest->space : tab.space);
  }
  return spaces;
}

}  // namespace orvel::tabs
