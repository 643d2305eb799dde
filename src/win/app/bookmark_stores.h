#pragma once

// The bookmark trees of the running browser, one per profile, kept in the
// application state.

#include <string_view>

#include "core/bookmarks/bookmarks.h"
#include "win/app/app.h"
#include "win/app/ui_state.h"

namespace orvel::win {

// The profile's tree, loaded from its folder's bookmarks.json the first
// time it is asked for; never null. An id that names no listed profile
// gets an empty tree that is never written and makes no folder: folded to
// a folder name it could land in a listed profile's folder and overwrite
// that profile's file.
bookmarks::Bookmarks* profile_bookmarks(App& app, std::string_view profile);

// Writes the profile's tree when it is loaded and listed; a failure is
// logged.
void save_bookmarks(App& app, std::string_view profile);
// The same, giving the failure; nothing to write is no failure.
Status write_profile_bookmarks(App& app, std::string_view profile);

// Writes every loaded tree, as quitting does.
void save_all_bookmarks(App& app);

// The state message's view of the stores.
class AppBookmarkLookup final : public BookmarkLookup {
 public:
  explicit AppBookmarkLookup(App& app) : app_(app) {}
  const bookmarks::Bookmarks* profile_bookmarks(std::string_view profile) override;

 private:
  App& app_;
};

}  // namespace orvel::win
