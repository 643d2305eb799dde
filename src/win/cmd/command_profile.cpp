/*
 * Finds the tab behind a command from its source and answers with that tab's profile, copied out
 * so that it outlives the tab.
 */
#include "win/cmd/command_profile.h"

namespace orvel::win {

std::optional<std::string> command_profile(const App& app, const ipc::IpcSource& source) {
  const tabs::TabStore& store = app.win.tabs;
  const tabs::Tab* tab = nullptr;
  // A page whose tab is gone gives null here; it does not fall back to the active tab.
  if (source.kind == ipc::IpcSource::Kind::Page)
    tab = tabs::tab_by_id(store, source.tab);
  else if (store.active)
    tab = tabs::tab_by_id(store, *store.active);
  if (tab == nullptr || tab->incognito) return std::nullopt;
  return tab->profile;
}

std::optional<PageTab> page_tab_profile(const tabs::TabStore& tabs, const ipc::IpcSource& source) {
  if (source.kind != ipc::IpcSource::Kind::Page) return std::nullopt;
  const tabs::Tab* tab = tabs::tab_by_id(tabs, source.tab);
  if (tab == nullptr) return std::nullopt;
  return PageTab{tab->id, tab->profile};
}

}  // namespace orvel::win
