/*
 * Turns a live window store into its saved form. Private tabs are filtered out first, and the ids
 * in `active` and `split` are then looked up in the filtered list, because the file refers to tabs
 * by position.
 */
#include "core/tabs/snapshot.h"

#include <algorithm>
#include <optional>

namespace orvel::tabs {

std::vector<SavedTab> saved_tab_records(std::span<const Tab> tabs) {
  std::vector<SavedTab> saved;
  saved.reserve(tabs.size());
  // The values are matched to SavedTab by position, so they must follow its member order.
  for (const Tab& tab : tabs) saved.push_back({tab.profile, tab.url, tab.title, tab.pinned, tab.group, tab.space});
  return saved;
}

SavedSession snapshot_window_session(const TabStore& store) {
  std::vector<Tab> kept;
  std::copy_if(store.tabs.begin(), store.tabs.end(), std::back_inserter(kept),
               [](const Tab& tab) { return !tab.incognito; });
  // Positions count kept tabs only: with ids 10, 11 (private) and 12, id 12 becomes 1 and id 11
  // gives none.
  auto saved_index = [&](std::optional<std::uint64_t> id) -> std::optional<std::uint64_t> {
    if (!id) return std::nullopt;
    auto found = std::find_if(kept.begin(), kept.end(), [&](const Tab& tab) { return tab.id == *id; });
    if (found == kept.end()) return std::nullopt;
    return static_cast<std::uint64_t>(found - kept.begin());
  };

  SavedSession session;
  session.tabs = saved_tab_records(kept);
  session.active = saved_index(store.active);
  if (store.split) {
    const auto a = saved_index(store.split->a);
    const auto b = saved_index(store.split->b);
    if (a && b) session.split = SavedSplit{*a, *b, store.split->ratio};
  }
  std::copy_if(store.groups.begin(), store.groups.end(), std::back_inserter(session.groups),
               [](const TabGroup& group) { return group.profile != kPrivateKey; });
  session.collapsed_profiles = store.collapsed_profiles;
  return session;
}

}  // namespace orvel::tabs
