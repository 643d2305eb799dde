#pragma once

// The data messages of the browser's own pages, each built afresh from the
// state when its page reports ready.

#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.h"
#include "core/tabs/tab.h"
#include "win/app/app.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// The new-tab page's one message, and the hosts of its shortcuts whose
// icons it shows.
struct NewTabData {
  json::Value message;
  std::vector<std::string> icon_hosts;
};

// A private tab shows no shortcuts and no news (and starts no fetch for
// them); it keeps its profile's bookmarks.
NewTabData new_tab_data(CommandEnv& env, const tabs::Tab& tab);

// What the settings and privacy pages show.
json::Value settings_data_message(App& app, const tabs::Tab& tab);

// The first page of the profile's history, and the first window of its
// bookmarks' top level, each with the profile (null when it is not listed).
json::Value history_page_message(App& app, std::string_view profile);
json::Value bookmarks_page_message(CommandEnv& env, std::string_view profile);

json::Value about_message(App& app);
json::Value whats_new_message(const App& app);

}  // namespace orvel::win
