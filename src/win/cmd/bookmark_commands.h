#pragma once

// The bookmarks page's commands: the top level, a folder or a search read
// a window at a time, a bookmark added, removed or renamed. Each works on
// the profile of the page that sent it and does nothing for any other
// sender.

#include "core/bookmarks/bookmarks.h"
#include "core/ipc/cmd_places.h"
#include "core/json/value.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// {type:"bookmarks", items, total}: the first window of the top level, its
// folders as stubs with their counts, and the number of top-level nodes.
// The page asks for the rest and for a folder's contents as it shows them.
json::Value bookmarks_message(const bookmarks::Bookmarks& store);

void handle_command(CommandEnv& env, const ipc::cmd::BookmarksQuery& cmd);
// {type:"bookmarkFolder", id, offset, items, total}: a window of the
// folder's direct children (of the top level without an id); no items and
// a total of 0 for an id that names no folder.
void handle_command(CommandEnv& env, const ipc::cmd::BookmarkFolder& cmd);
// {type:"bookmarkSearch", query, offset, items, total}: a window of the
// matching bookmarks, each with the title of its folder, and their number.
void handle_command(CommandEnv& env, const ipc::cmd::BookmarkSearch& cmd);
// The address is read like address-bar input, so a plain word keeps the
// search for it; text that gives no address adds nothing.
void handle_command(CommandEnv& env, const ipc::cmd::BookmarkAdd& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::BookmarkRemove& cmd);
void handle_command(CommandEnv& env, const ipc::cmd::BookmarkRename& cmd);

}  // namespace orvel::win
