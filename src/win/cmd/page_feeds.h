#pragma once

// What the browser's pages show of the default download folder, and of
// the extensions and the update status until those parts are built: their
// messages with empty lists, and an update status that never moves.

#include <string>
#include <string_view>

#include "core/json/value.h"
#include "core/settings/settings.h"
#include "win/app/app.h"

namespace orvel::win {

// Where downloads go without a folder of the user's: the desktop's
// download folder, else Downloads in the home folder; empty when the home
// folder is unknown.
std::string default_download_dir();

// {type:"extensions", profile, items}.
json::Value extensions_json(const App& app, std::string_view profile);
// {phase, current, version, notes, received, total, message, checkedAt,
// manual}: the update status the browser keeps.
json::Value update_status_json(const App& app);

}  // namespace orvel::win
