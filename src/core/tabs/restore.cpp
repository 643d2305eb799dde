/*
 * Turns a saved window into a live TabStore. Both build_tab_store overloads wrap their input in a
 * SavedPart and hand it to build, which filters the groups, then the tabs, normalizes the order,
 * and only then sets the split and the active tab. Saved tabs are referred to by their index in
 * the saved list, live ones by new ids, and a map made while copying links the two.
 */
#include "core/tabs/restore.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

namespace orvel::tabs {
namespace {

// The part of a SavedSession or SavedWindow that describes one window.
struct SavedPart {
  // The lists are borrowed from the saved object, which must outlive this struct; here it lives
  // only for the call to build.
  const std::vector<SavedTab>& tabs;
  const std::vector<TabGroup>& groups;
  std::optional<std::uint64_t> active;
  const std::vector<std::string>& collapsed_profiles;
  std::optional<SavedSplit> split;
};

// The prefix "http" also covers "https". Other addresses, such as an empty one or "about:blank",
// are not restored.
bool restorable_address(std::string_view url) {
  return url.starts_with("http") || url.starts_with("orvel:") || url.starts_with("file:");
}

TabStore build(const SavedPart& saved, std::span<const std::string> profile_ids, bool pinned_only,
               std::uint64_t window_id, std::int64_t now_ms) {
  auto known = [&](std::string_view profile) {
    return std::find(profile_ids.begin(), profile_ids.end(), profile) != profile_ids.end();
  };
  TabStore store = empty_tab_store(window_id);

  // The groups come before the tabs because the tab loop checks each saved group id against
  // `store.groups`.
  std::copy_if(saved.groups.begin(), saved.groups.end(), std::back_inserter(store.groups),
               [&](const TabGroup& group) { return known(group.profile); });
  std::uint64_t largest = 0;
  for (const TabGroup& group : store.groups) largest = std::max(largest, group.id);
  // With kept ids 3 and 8 the next group gets 9; with no group kept it gets 1.
  store.next_group_id = largest + 1;

  // Keyed by the index in the saved list, skipped tabs included. If tab 1 of 0, 1, 2 is skipped,
  // the map holds 0 and 2, and a saved active index of 1 finds nothing instead of a wrong tab.
  std::map<std::uint64_t, std::uint64_t> id_of_index;
  for (std::uint64_t index = 0; index < saved.tabs.size(); ++index) {
    const SavedTab& s = saved.tabs[index];
    if (!known(s.profile) || (pinned_only && !s.pinned) || !restorable_address(s.url)) continue;
    Tab tab = new_tab_record(take_tab_id(store), s.profile, false, s.url, 0);
    tab.title = s.title;
    tab.pinned = s.pinned;
    tab.space = s.space;
    // Only a group that came back with the tab; one of a removed profile
    // would leave the tab pointing at nothing.
    if (s.group && std::any_of(store.groups.begin(), store.groups.end(),
                               [&](const TabGroup& group) { return group.id == *s.group; }))
      tab.group = s.group;
    tab.sleeping = true;
    id_of_index.emplace(index, tab.id);
    store.tabs.push_back(std::move(tab));
  }
  store.collapsed_profiles = saved.collapsed_profiles;
  normalize_tab_order(store);

  // Goes by id, so the reordering above does no harm. It returns pointers into `store.tabs`, so it
  // must run after the list has its final order.
  auto mapped = [&](std::optional<std::uint64_t> index) -> const Tab* {
    if (!index) return nullptr;
    auto found = id_of_index.find(*index);
    return found == id_of_index.end() ? nullptr : tab_by_id(store, found->second);
  };
  if (saved.split) {
    const Tab* a = mapped(saved.split->a);
    const Tab* b = mapped(saved.split->b);
    // A split needs two different tabs: a saved pair naming one tab twice is dropped. A ratio of
    // 0.99 becomes 0.95.
    if (a != nullptr && b != nullptr && a->id != b->id && same_profile_key(*a, *b))
      store.split = SplitState{a->id, b->id, std::clamp(saved.split->ratio, 0.05, 0.95)};
  }
  const Tab* active = mapped(saved.active);
  // Covers a saved active tab that was missing or filtered out. When no tab came back at all, the
  // store keeps no active tab.
  if (active == nullptr && !store.tabs.empty()) active = &store.tabs.front();
  if (active != nullptr) make_tab_active(store, *tab_by_id(store, active->id), now_ms);
  return store;
}

}  // namespace

bool is_web_address(std::string_view url) {
  return url.starts_with("http") && !is_internal_origin_url(url);
}

TabStore build_tab_store(const SavedSession& saved, std::span<const std::string> profile_ids, bool pinned_only,
                         std::uint64_t window_id, std::int64_t now_ms) {
  // The braces fill SavedPart by position, so this list must follow the order of its members.
  return build({saved.tabs, saved.groups, saved.active, saved.collapsed_profiles, saved.split}, profile_ids,
               pinned_only, window_id, now_ms);
}

TabStore build_tab_store(const SavedWindow& saved, std::span<const std::string> profile_ids, bool pinned_only,
                         std::uint64_t window_id, std::int64_t now_ms) {
  return build({saved.tabs, saved.groups, saved.active, saved.collapsed_profiles, saved.split}, profile_ids,
               pinned_only, window_id, now_ms);
}

}  // namespace orvel::tabs
