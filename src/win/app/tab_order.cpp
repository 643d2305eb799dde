/*
 * Picks candidate tab ids in one pass and filters them in a second, which drops ids without a tab
 * and tabs outside the space shown for their profile. Both passes only read the active window's
 * store, so the result is a snapshot that goes stale once tabs open, close or move.
 */
#include "win/app/tab_order.h"

#include <map>
#include <string>

#include "core/tabs/operations.h"

namespace orvel::win {

namespace {

std::vector<uint64_t> listed_tabs(const App& app) {
  const tabs::TabStore& store = app.win.tabs;
  const tabs::Tab* active = store.active ? tabs::tab_by_id(store, *store.active) : nullptr;
  if (app.settings.profile_spaces && active != nullptr) {
    std::vector<uint64_t> ids;
    for (const tabs::Tab& tab : store.tabs)
      if (tabs::same_profile_key(tab, *active)) ids.push_back(tab.id);
    return ids;
  }
  std::vector<std::string> profile_ids;
  for (const auto& profile : app.profiles.profiles) profile_ids.push_back(profile.id);
  return tabs::display_tab_ids(store, profile_ids);
}

}  // namespace

std::vector<uint64_t> tab_order_rows(const App& app) {
  const std::map<std::string, uint32_t> shown = tabs::current_space_by_profile(app.win.tabs);
  std::vector<uint64_t> out;
  for (uint64_t id : listed_tabs(app)) {
    const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
    if (tab == nullptr) continue;
    auto it = shown.find(tab->profile);
    // A profile without an entry counts as showing space 0: its tab in space 2 is left out unless
    // it is private.
    const uint32_t space = it == shown.end() ? 0 : it->second;
    if (tab->incognito || tab->space == space) out.push_back(id);
  }
  return out;
}

}  // namespace orvel::win
