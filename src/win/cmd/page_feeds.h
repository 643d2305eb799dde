#pragma once

// What the browser's pages show of the default download folder and of the
// update status.

#include <string>

#include "core/json/value.h"
#include "core/settings/settings.h"
#include "win/app/app.h"

namespace orvel::win {

// Where downloads go without a folder of the user's: the desktop's
// download folder, else Downloads in the home folder; empty when the home
// folder is unknown.
std::string default_download_dir();

// {phase, current, version, notes, received, total, message, checkedAt,
// manual}: the update status the browser keeps.
json::Value update_status_json(const App& app);

}  // namespace orvel::win
