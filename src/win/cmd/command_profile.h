#pragma once

// Whose data a command touches: the profile of the tab behind it.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ipc/ipc_source.h"
#include "core/tabs/store.h"
#include "win/app/app.h"

namespace orvel::win {

// The internal page that sent a command, and the profile it shows.
struct PageTab {
  uint64_t tab = 0;
  std::string profile;
  bool operator==(const PageTab&) const = default;
};

// The profile an extension command applies to: the sending page's tab, or
// for the chrome page and the popup layer the active tab, in the active
// window. None without such a tab and for a private one, whose profile
// must not gain extensions behind the user's back.
std::optional<std::string> command_profile(const App& app, const ipc::IpcSource& source);

// The tab of the internal page that sent a history or bookmark command,
// among `tabs`, with that tab's profile; none for the chrome page, the
// popup layer and a tab that is not there. A private tab counts: its page
// works on its profile's history and bookmarks.
std::optional<PageTab> page_tab_profile(const tabs::TabStore& tabs, const ipc::IpcSource& source);

}  // namespace orvel::win
