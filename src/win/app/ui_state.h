#pragma once

// The chrome page's whole picture of the active window: one "state"
// message, built afresh from the browser's state every time it goes out.

#include <string>
#include <string_view>

#include "core/bookmarks/bookmarks.h"
#include "win/app/app.h"
#include "win/app/state_picture.h"

namespace orvel::win {

// Where the message finds a profile's bookmarks (the running browser's
// stores are in bookmark_stores.h). Without one the bar stays empty and no
// page counts as bookmarked.
class BookmarkLookup {
 public:
  virtual ~BookmarkLookup() = default;
  // The profile's bookmarks, or null when it has none.
  virtual const bookmarks::Bookmarks* profile_bookmarks(std::string_view profile) = 0;
};

// The "state" message of the active window, key by key and tab by tab:
// 24 keys, none ever missing. Needs the window's native window.
StatePicture ui_state_picture(App& app, BookmarkLookup* bookmarks);

// The same message as one compact JSON text.
std::string ui_state_text(App& app, BookmarkLookup* bookmarks);

// Sends that message to the active window's chrome page, as every message
// to it goes, and keeps it as the page's picture; nothing without a chrome
// view. The dirty flag is the caller's to clear.
void send_ui_state(App& app, BookmarkLookup* bookmarks = nullptr);

// Sends only the keys whose values differ from the page's picture, in a
// "state" message marked "partial": true that the page lays over what it
// has; in its tab list a tab the page has as it is now stands as its id.
// The whole message when the page has no picture (it just got ready);
// nothing when no value changed.
void send_ui_state_changes(App& app, BookmarkLookup* bookmarks = nullptr);

}  // namespace orvel::win
