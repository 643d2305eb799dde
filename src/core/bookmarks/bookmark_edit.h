#pragma once

// Changes to a profile's bookmark tree that the browser's commands make.

#include <cstdint>
#include <string_view>

#include "core/bookmarks/bookmarks.h"

namespace orvel::bookmarks {

// Appends a bookmark at the top level under the store's next id (the title
// is the address when it is blank); returns that id.
uint64_t add_bookmark(Bookmarks& store, std::string_view title, std::string_view url, uint64_t added_ms);

// Removes the first bookmark of the address, each node looked at before its
// children, when there is one; else adds one. True when the address is
// bookmarked afterwards.
bool toggle_bookmark(Bookmarks& store, std::string_view title, std::string_view url, uint64_t added_ms);

}  // namespace orvel::bookmarks
