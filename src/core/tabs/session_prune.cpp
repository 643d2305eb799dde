#include "core/tabs/session_prune.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvel::tabs {
namespace {

// What is left of one window's record without the profile: its tabs,
// groups, active tab and split, given as references so that the root and
// the saved windows share it.
void drop_from(std::vector<SavedTab>& tabs, std::vector<TabGroup>& groups, std::optional<std::uint64_t>& active,
               std::optional<SavedSplit>& split, std::string_view profile) {
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].profile != profile) kept.push_back(i);
  keep_saved_tabs(tabs, active, split, kept);
  std::erase_if(groups, [&](const TabGroup& g) { return g.profile == profile; });
}

}  // namespace

void keep_saved_tabs(std::vector<SavedTab>& tabs, std::optional<std::uint64_t>& active,
                     std::optional<SavedSplit>& split, std::span<const std::size_t> kept) {
  // The new index of each old one; none for a dropped tab.
  std::vector<std::optional<std::uint64_t>> moved(tabs.size());
  std::vector<SavedTab> left;
  for (const std::size_t i : kept) {
    if (i >= tabs.size() || moved[i]) continue;
    moved[i] = left.size();
    left.push_back(std::move(tabs[i]));
  }
  tabs = std::move(left);

  auto renumber = [&](std::uint64_t old) -> std::optional<std::uint64_t> {
    return old < moved.size() ? moved[old] : std::nullopt;
  };
  if (active) active = renumber(*active);
  if (split) {
    const auto a = renumber(split->a);
    const auto b = renumber(split->b);
    if (a && b) {
      split->a = *a;
      split->b = *b;
    } else {
      split.reset();
    }
  }
}

void drop_profile_tabs(SavedSession& session, std::string_view profile) {
  drop_from(session.tabs, session.groups, session.active, session.split, profile);
  for (SavedWindow& window : session.windows)
    drop_from(window.tabs, window.groups, window.active, window.split, profile);
  std::erase_if(session.windows, [](const SavedWindow& w) { return w.tabs.empty(); });
}

bool session_is_empty(const SavedSession& session) {
  return session.tabs.empty() && session.windows.empty();
}

}  // namespace orvel::tabs
