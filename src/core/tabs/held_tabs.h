#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/tabs/session.h"

namespace orvel::tabs {

// The saved tabs of profiles that this run does not list (a profiles file
// set aside as damaged, or edited by hand), with those profiles' groups.
// No window shows them, but every save writes them back as they were read,
// so that the profile, once listed again, comes back with its tabs.
struct HeldTabs {
  std::vector<SavedTab> tabs;
  std::vector<TabGroup> groups;

  bool operator==(const HeldTabs&) const = default;
};

// The tabs and groups of `saved`, at the root and in every window, whose
// profile is not one of `profile_ids`, in file order. A window's group
// whose id an earlier window's held group has takes a new id, its tabs
// following it, so that the held groups of all windows stay apart.
HeldTabs unlisted_profile_tabs(const SavedSession& saved, std::span<const std::string> profile_ids);

// Appends the held tabs and groups to the root of `session`, after the tabs
// of the window, so that `active` and `split` still name the same tabs. A
// held group whose id a group of the root already has takes a new id past
// every id there, and its tabs follow it: one window's group ids must stay
// unique for a restore to give each tab its own group.
void put_back_held_tabs(SavedSession& session, const HeldTabs& held);

}  // namespace orvel::tabs
