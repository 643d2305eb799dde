#pragma once

// What the browser's pages show of the downloads, the task manager, the
// extensions and the update status until those parts are built: their
// messages with empty lists, and an update status that never moves.

#include <string>
#include <string_view>

#include "core/json/value.h"
#include "core/settings/settings.h"
#include "win/app/app.h"

namespace orvel::win {

// The user's home folder joined with "Downloads"; empty when the home
// folder is unknown.
std::string default_download_dir();
// Where downloads go: the setting as stored when it holds more than white
// space, else the default folder.
std::string download_dir(const Settings& settings);

// {type:"downloads", items, dir, now}.
json::Value downloads_page_json(const App& app);
// {type:"tasks", available, measured, reason, rows, totals, tabs}.
json::Value tasks_json(const App& app);
// {type:"extensions", profile, items}.
json::Value extensions_json(const App& app, std::string_view profile);
// {phase, current, version, notes, received, total, message, checkedAt,
// manual}, idle at the running version.
json::Value update_status_json();

}  // namespace orvel::win
