#pragma once

// Changes to a profile's bookmark tree that the browser's commands make.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bookmarks/bookmarks.h"

namespace orvel::bookmarks {

// A bookmark or a folder not numbered yet (id 0), made at `added_ms`.
Bookmark new_bookmark(std::string title, std::string url, uint64_t added_ms);
Bookmark new_bookmark_folder(std::string title, std::vector<Bookmark> children, uint64_t added_ms);

// Gives the node, then every node below it depth first, the store's next id
// (1 when it is 0), raising it each time.
void assign_bookmark_ids(Bookmarks& store, Bookmark& node);

// Appends a bookmark at the top level under the store's next id (the title
// is the address when it is blank); returns that id.
uint64_t add_bookmark(Bookmarks& store, std::string_view title, std::string_view url, uint64_t added_ms);

// Gives the first node with the id, depth first, the title trimmed of white
// space; false when no node has it.
bool rename_bookmark(Bookmarks& store, uint64_t id, std::string_view title);

// Removes the node with the id and everything below it, looking at every
// node of a level before going down into their children; false when no
// node has it.
bool remove_bookmark(Bookmarks& store, uint64_t id);

// The first bookmark, depth first, whose address is exactly `url`; null
// when there is none. Folders never match.
const Bookmark* find_bookmark_by_url(std::span<const Bookmark> nodes, std::string_view url);

// Removes the first bookmark of the address, each node looked at before its
// children, when there is one; else adds one. True when the address is
// bookmarked afterwards.
bool toggle_bookmark(Bookmarks& store, std::string_view title, std::string_view url, uint64_t added_ms);

}  // namespace orvel::bookmarks
