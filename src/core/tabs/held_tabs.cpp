#include "core/tabs/held_tabs.h"

#include <algorithm>
#include <map>

namespace orvel::tabs {
namespace {

bool listed(std::span<const std::string> profile_ids, const std::string& profile) {
  return std::find(profile_ids.begin(), profile_ids.end(), profile) != profile_ids.end();
}

bool has_group(const std::vector<TabGroup>& groups, std::uint64_t id) {
  return std::any_of(groups.begin(), groups.end(), [&](const TabGroup& g) { return g.id == id; });
}

std::uint64_t largest_group_id(const std::vector<TabGroup>& a, const std::vector<TabGroup>& b) {
  std::uint64_t largest = 0;
  for (const auto* groups : {&a, &b})
    for (const TabGroup& group : *groups) largest = std::max(largest, group.id);
  return largest;
}

// Adds `groups` to `into` and `tabs` to `tabs_into`; a group whose id
// `into` already has takes a new one past every id of both lists, and the
// tabs that named it follow it.
void add_groups_and_tabs(std::vector<TabGroup>& into, std::vector<SavedTab>& tabs_into,
                         const std::vector<TabGroup>& groups, const std::vector<SavedTab>& tabs) {
  std::uint64_t largest = largest_group_id(into, groups);
  std::map<std::uint64_t, std::uint64_t> renamed;
  for (TabGroup group : groups) {
    if (renamed.contains(group.id)) continue;  // one window's ids are its own
    const std::uint64_t old_id = group.id;
    if (has_group(into, group.id)) group.id = ++largest;
    renamed.emplace(old_id, group.id);
    into.push_back(std::move(group));
  }
  for (SavedTab tab : tabs) {
    if (tab.group) {
      auto found = renamed.find(*tab.group);
      if (found != renamed.end()) tab.group = found->second;
    }
    tabs_into.push_back(std::move(tab));
  }
}

void hold_unlisted(HeldTabs& held, const std::vector<SavedTab>& tabs, const std::vector<TabGroup>& groups,
                   std::span<const std::string> profile_ids) {
  std::vector<TabGroup> unlisted_groups;
  std::vector<SavedTab> unlisted_tabs;
  std::copy_if(groups.begin(), groups.end(), std::back_inserter(unlisted_groups),
               [&](const TabGroup& g) { return !listed(profile_ids, g.profile); });
  std::copy_if(tabs.begin(), tabs.end(), std::back_inserter(unlisted_tabs),
               [&](const SavedTab& t) { return !listed(profile_ids, t.profile); });
  add_groups_and_tabs(held.groups, held.tabs, unlisted_groups, unlisted_tabs);
}

}  // namespace

HeldTabs unlisted_profile_tabs(const SavedSession& saved, std::span<const std::string> profile_ids) {
  HeldTabs held;
  hold_unlisted(held, saved.tabs, saved.groups, profile_ids);
  for (const SavedWindow& window : saved.windows) hold_unlisted(held, window.tabs, window.groups, profile_ids);
  return held;
}

void put_back_held_tabs(SavedSession& session, const HeldTabs& held) {
  add_groups_and_tabs(session.groups, session.tabs, held.groups, held.tabs);
}

}  // namespace orvel::tabs
