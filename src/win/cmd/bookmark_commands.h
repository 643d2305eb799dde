#pragma once

// The bookmarks page's commands: the tree read, a bookmark added, removed
// or renamed. Each works on the profile of the page that sent it and does
// nothing for any other sender.

#include "core/bookmarks/bookmarks.h"
#include "core/ipc/cmd_places.h"
#include "core/json/value.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// {type:"bookmarks", items}: the whole tree.
json::Value bookmarks_message(const bookmarks::Bookmarks& store);

void handle_command(CommandEnv& env, const ipc::cmd::BookmarksQuery& cmd);
// The address is read like address-bar input, so a plain word keeps the
// search for it; text that gives no address adds nothing.
void handle_command(CommandEnv& env, const ipc::cmd::BookmarkAdd& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::BookmarkRemove& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::BookmarkRename& cmd);

}  // namespace orvel::win
