// Tab groups: creating, changing, joining, leaving and dissolving them.
#include <algorithm>

#include "core/tabs/operations.h"
#include "core/tabs/positions.h"

namespace orvel::tabs {
namespace {

TabGroup* group_by_id(TabStore& store, std::uint64_t id) {
  auto found = std::find_if(store.groups.begin(), store.groups.end(), [&](const TabGroup& g) { return g.id == id; });
  return found == store.groups.end() ? nullptr : &*found;
}

}  // namespace

std::optional<std::uint64_t> create_group(TabStore& store, std::span<const std::uint64_t> ids, std::string_view name,
                                          const std::optional<std::string>& color) {
  if (ids.empty()) return std::nullopt;
  const Tab* first = tab_by_id(store, ids.front());
  if (first == nullptr || first->incognito) return std::nullopt;
  const std::string profile = first->profile;

  std::vector<std::uint64_t> members;
  for (std::uint64_t id : ids) {
    const Tab* tab = tab_by_id(store, id);
    if (tab != nullptr && !tab->incognito && tab->profile == profile &&
        std::find(members.begin(), members.end(), id) == members.end())
      members.push_back(id);
  }

  const std::uint64_t group = take_group_id(store);
  const bool chosen = color && is_group_color(*color);
  store.groups.push_back({group, profile, clean_group_name(name),
                          chosen ? *color : std::string(kGroupColors[group % kGroupColors.size()]), false});
  for (std::uint64_t id : members) {
    Tab* tab = tab_by_id(store, id);
    tab->pinned = false;
    tab->group = group;
  }
  // The others line up behind the first member, in the order given.
  for (std::size_t i = members.size(); i-- > 1;) {
    Tab moved = remove_tab_at(store, *tab_index(store, members[i]));
    insert_tab_at(store, *tab_index(store, members.front()) + 1, std::move(moved));
  }
  normalize_tab_order(store);
  return group;
}

bool update_group(TabStore& store, std::uint64_t id, const std::optional<std::string>& name,
                  const std::optional<std::string>& color, std::optional<bool> collapsed) {
  TabGroup* group = group_by_id(store, id);
  if (group == nullptr) return false;
  if (name) group->name = clean_group_name(*name);
  if (color && is_group_color(*color)) group->color = *color;
  if (collapsed) group->collapsed = *collapsed;
  return true;
}

bool set_tab_group(TabStore& store, std::uint64_t tab_id, std::optional<std::uint64_t> group_id) {
  Tab* tab = tab_by_id(store, tab_id);
  if (tab == nullptr) return false;
  if (!group_id) {
    Tab moved = remove_tab_at(store, *tab_index(store, tab_id));
    moved.group.reset();
    const auto at = after_last_where(store, [&](const Tab& t) { return same_profile_key(t, moved); });
    insert_tab_at(store, at.value_or(store.tabs.size()), std::move(moved));
    normalize_tab_order(store);
    return true;
  }
  const TabGroup* group = group_by_id(store, *group_id);
  if (group == nullptr || tab->incognito || tab->profile != group->profile) return false;
  const auto members = group_member_ids(store, *group_id);
  if (!members.empty() && members.back() == tab_id) {
    tab->pinned = false;
  } else {
    Tab moved = remove_tab_at(store, *tab_index(store, tab_id));
    moved.pinned = false;
    moved.group = group_id;
    const auto at = after_last_where(store, [&](const Tab& t) { return t.group == group_id; });
    insert_tab_at(store, at.value_or(store.tabs.size()), std::move(moved));
  }
  normalize_tab_order(store);
  return true;
}

void ungroup_tabs(TabStore& store, std::uint64_t group) {
  for (Tab& tab : store.tabs)
    if (tab.group == group) tab.group.reset();
  normalize_tab_order(store);
}

std::vector<std::uint64_t> group_member_ids(const TabStore& store, std::uint64_t group) {
  std::vector<std::uint64_t> ids;
  for (const Tab& tab : store.tabs)
    if (tab.group == group) ids.push_back(tab.id);
  return ids;
}

}  // namespace orvel::tabs
