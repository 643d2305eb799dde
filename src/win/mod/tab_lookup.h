#pragma once

#include <cstdint>

#include "core/tabs/store.h"
#include "win/app/app.h"

namespace orvel::win {

// The active window's tab of this id; null when it has none.
inline tabs::Tab* find_tab(App& app, uint64_t id) {
  return tabs::tab_by_id(app.win.tabs, id);
}

// The content view of the active window's tab of this id; null when it has none.
inline TabView* find_view(App& app, uint64_t id) {
  auto it = app.win.views.find(id);
  return it == app.win.views.end() ? nullptr : &it->second;
}

}  // namespace orvel::win
