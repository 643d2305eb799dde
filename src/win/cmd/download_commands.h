#pragma once

// The download commands of the chrome page, the popup layer and the
// downloads page: one download's action, the list asked for, the menu's
// actions and the choice of the download folder.

#include "core/ipc/cmd_places.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// A source of a media file the tab's page reported, saved; from the chrome
// page and the popup layer only.
void handle_command(CommandEnv& env, const ipc::cmd::DownloadMedia& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::DownloadAction& cmd);
// To a downloads page that asks, its own copy; else every downloads page.
void handle_command(CommandEnv& env, const ipc::cmd::DownloadsRequest& cmd);
// "page" (and "webview") open the downloads page; "clear" takes finished
// downloads off the popup; "folder" opens the download folder; "clearAll"
// drops the finished records.
void handle_command(CommandEnv& env, const ipc::cmd::DownloadsMenu& cmd);
// A folder panel, or with `reset` the default folder back.
void handle_command(CommandEnv& env, const ipc::cmd::PickDownloadDir& cmd);

}  // namespace orvel::win
