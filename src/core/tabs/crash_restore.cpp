#include "core/tabs/crash_restore.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "core/omnibox/internal_pages.h"
#include "core/tabs/restore.h"
#include "core/tabs/session_prune.h"

namespace orvel::tabs {
namespace {

bool is_new_tab_page(std::string_view url) {
  return omnibox::internal_page_name(url) == omnibox::kInternalPageNames.front();
}

// The two halves of the saved split when they can make a pair again: two
// different tabs of one profile.
std::optional<std::pair<std::size_t, std::size_t>> split_halves(std::span<const SavedTab> tabs,
                                                                const std::optional<SavedSplit>& split) {
  if (!split || split->a >= tabs.size() || split->b >= tabs.size() || split->a == split->b) return std::nullopt;
  const auto a = static_cast<std::size_t>(split->a);
  const auto b = static_cast<std::size_t>(split->b);
  if (tabs[a].profile != tabs[b].profile) return std::nullopt;
  return std::pair{a, b};
}

}  // namespace

RestoreRules restore_rules(std::vector<std::string> profile_ids, const TabStore& window) {
  RestoreRules rules{std::move(profile_ids), {}};
  for (const Tab& tab : window.tabs)
    if (tab.pinned) rules.pinned_urls.insert(tab.url);
  return rules;
}

std::vector<std::size_t> restorable_tab_indexes(std::span<const SavedTab> tabs, const std::optional<SavedSplit>& split,
                                                const RestoreRules& rules, bool merging) {
  // Whether the tab may come back at all, and whether it does on its own.
  auto allowed = [&](const SavedTab& tab) {
    const auto& ids = rules.profile_ids;
    if (std::find(ids.begin(), ids.end(), tab.profile) == ids.end()) return false;
    return !(merging && tab.pinned && rules.pinned_urls.contains(tab.url));
  };
  std::vector<bool> back(tabs.size(), false);
  for (std::size_t i = 0; i < tabs.size(); ++i) back[i] = allowed(tabs[i]) && is_web_address(tabs[i].url);

  if (const auto halves = split_halves(tabs, split)) {
    const auto [a, b] = *halves;
    auto fits = [&](std::size_t i) { return back[i] || (allowed(tabs[i]) && is_new_tab_page(tabs[i].url)); };
    if (fits(a) && fits(b)) back[a] = back[b] = true;
  }

  // Spaces that a returning tab keeps; a new-tab page keeps one that no
  // other does.
  std::set<std::pair<std::string_view, std::uint32_t>> kept_spaces;
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (back[i] && tabs[i].space != 0) kept_spaces.emplace(tabs[i].profile, tabs[i].space);
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const SavedTab& tab = tabs[i];
    if (back[i] || tab.space == 0 || !allowed(tab) || !is_new_tab_page(tab.url)) continue;
    if (kept_spaces.emplace(tab.profile, tab.space).second) back[i] = true;
  }

  std::vector<std::size_t> indexes;
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (back[i]) indexes.push_back(i);
  return indexes;
}

std::size_t count_restorable_tabs(const SavedSession& session, const RestoreRules& rules) {
  std::size_t count = restorable_tab_indexes(session.tabs, session.split, rules, true).size();
  for (const SavedWindow& window : session.windows)
    count += restorable_tab_indexes(window.tabs, window.split, rules, false).size();
  return count;
}

SavedWindow restorable_window(SavedWindow window, const RestoreRules& rules) {
  const std::vector<std::size_t> kept = restorable_tab_indexes(window.tabs, window.split, rules, false);
  keep_saved_tabs(window.tabs, window.active, window.split, kept);
  return window;
}

}  // namespace orvel::tabs
