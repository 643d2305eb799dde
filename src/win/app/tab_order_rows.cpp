/*
 * Collects ids in display order, then keeps those whose tab passes the space test, without
 * reordering them. The store is only read, and the ids are returned rather than pointers, so a
 * caller has to look each tab up again.
 */
#include "win/app/tab_order_rows.h"

#include <string>

#include "core/tabs/operations.h"

namespace orvel::win {

std::vector<uint64_t> tab_order_rows(const App& app) {
  const tabs::TabStore& store = app.win.tabs;
  const tabs::Tab* active = store.active ? tabs::tab_by_id(store, *store.active) : nullptr;

  std::vector<uint64_t> listed;
  // With no active tab, or an active id that no tab carries, there is no profile key to match and
  // the list covers all profiles.
  if (app.settings.profile_spaces && active) {
    for (const tabs::Tab& tab : store.tabs)
      if (tabs::same_profile_key(tab, *active)) listed.push_back(tab.id);
  } else {
    std::vector<std::string> profile_ids;
    for (const auto& profile : app.profiles.profiles) profile_ids.push_back(profile.id);
    listed = tabs::display_tab_ids(store, profile_ids);
  }

  const auto shown_space = tabs::current_space_by_profile(store);
  std::vector<uint64_t> rows;
  for (uint64_t id : listed) {
    const tabs::Tab* tab = tabs::tab_by_id(store, id);
    if (!tab) continue;
    const auto space = shown_space.find(tab->profile);
    const uint32_t shown = space == shown_space.end() ? 0 : space->second;
    if (tab->incognito || tab->space == shown) rows.push_back(id);
  }
  return rows;
}

}  // namespace orvel::win
