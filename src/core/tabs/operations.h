#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/tabs/store.h"

// The operations that change one window's TabStore. Every one that moves,
// inserts, removes, pins, groups or re-spaces a tab leaves the order
// invariants of store.h restored. One that answers false or none has left
// the store unchanged. Tabs and groups are named by id; a key is a profile
// key (tab.h). `now_ms` is the wall clock (log::epoch_ms_now() in the
// browser), given so that tests fix it.
namespace orvel::tabs {

// Opens a tab. With an existing opener of the same key it takes the
// opener's space, stands after the opener and the opener's earlier children
// that follow it, and joins the opener's group unless the opener is pinned;
// otherwise it takes the space of its profile's newest tab and goes last in
// its key's block. Made active when `activate` is set or nothing is active.
std::uint64_t insert_new_tab(TabStore& store, std::string_view profile, bool incognito, std::string_view url,
                             std::optional<std::uint64_t> opener, bool activate, std::int64_t now_ms);

// Puts a tab where a closed one stood: at `index` (the end when beyond),
// pinned as it was unless private, and in `group` when the store still has
// that group for the tab's profile; the order invariants then settle it
// within its key's block. False when the id is unknown.
bool put_tab_back(TabStore& store, std::uint64_t id, std::size_t index, bool pinned,
                  std::optional<std::uint64_t> group);

// Takes a tab out and returns it as it was; none when the id is unknown.
// Ends the split it was in, forgets it as an opener, and when it was active
// activates the newest tab of the same key and space, else of the same
// key, else the newest tab, else the tab that moved into its place.
std::optional<Tab> remove_tab(TabStore& store, std::uint64_t id, std::int64_t now_ms);

// False when the tab is unknown. The order, split and groups stay.
bool mark_tab_active(TabStore& store, std::uint64_t id, std::int64_t now_ms);

// Puts `tab` directly before (or after) `target` of the same key; the tab
// takes the target's pinned state and group (none beside a pinned target).
bool move_tab_next_to(TabStore& store, std::uint64_t tab, std::uint64_t target, bool after);

// Moves the members of `group` that share the target's key before (or
// after) the target, or before the first (after the last) member of the
// target's own group; beside a pinned target, after the pinned tabs.
bool move_group_tabs(TabStore& store, std::uint64_t group, std::uint64_t target, bool after);

// Pinning leaves the group and puts the tab after its key's pinned tabs;
// unpinning makes it the first unpinned tab. False for a private tab.
bool set_tab_pinned(TabStore& store, std::uint64_t tab, bool pinned);

// Groups the listed tabs of the first one's profile (others are ignored)
// behind the first, in list order. A colour outside kGroupColors gives the
// palette entry of the new id. None when the first tab is unknown or private.
std::optional<std::uint64_t> create_group(TabStore& store, std::span<const std::uint64_t> ids, std::string_view name,
                                          const std::optional<std::string>& color);

// Changes what is given; a colour outside kGroupColors is ignored. False
// when the group is unknown.
bool update_group(TabStore& store, std::uint64_t group, const std::optional<std::string>& name,
                  const std::optional<std::string>& color, std::optional<bool> collapsed);

// Joins `group` (after its last member, unpinned) or, with none, leaves the
// tab's group for the end of its key's block.
bool set_tab_group(TabStore& store, std::uint64_t tab, std::optional<std::uint64_t> group);

// Every member leaves the group, which is then gone.
void ungroup_tabs(TabStore& store, std::uint64_t group);

// The group's tabs in display order.
std::vector<std::uint64_t> group_member_ids(const TabStore& store, std::uint64_t group);

// Moves a non-private tab to another space of its profile; it leaves its
// group and its split. False when the space is already the tab's.
bool set_tab_space(TabStore& store, std::uint64_t tab, std::uint32_t space);

// Makes the two tabs of one key the split pair, as neighbours when both are
// pinned or both are not; the ratio of an earlier pair carries over.
bool pair_split_tabs(TabStore& store, std::uint64_t a, std::uint64_t b);

// Takes in a tab from another window: it keeps its id, profile, space and
// page state, loses its group, opener and pin, and goes last in its key's
// block. The store's id counter does not change.
std::uint64_t adopt_tab(TabStore& store, Tab tab, bool activate, std::int64_t now_ms);

// Folds or unfolds a profile key's section of the tab list.
void toggle_profile_collapsed(TabStore& store, std::string_view key);

// The newest tab of the key, else its first tab in display order.
std::optional<std::uint64_t> newest_tab_of_profile(const TabStore& store, std::string_view key);

// The newest non-private tab of the profile in the space, else the first.
std::optional<std::uint64_t> newest_tab_in_space(const TabStore& store, std::string_view profile, std::uint32_t space);

// The newest other tab of the tab's key that was ever active; none else.
std::optional<std::uint64_t> newest_sibling_tab(const TabStore& store, std::uint64_t tab);

// For each profile with non-private tabs, the space of its newest such tab
// (or of its first, when none was ever active).
std::map<std::string, std::uint32_t> current_space_by_profile(const TabStore& store);

}  // namespace orvel::tabs
