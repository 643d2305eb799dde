#include "win/app/bookmark_stores.h"

#include <string>

#include "core/bookmarks/bookmark_store.h"
#include "core/paths/paths.h"
#include "core/profiles/profiles.h"

namespace orvel::win {

bookmarks::Bookmarks* profile_bookmarks(App& app, std::string_view profile) {
  if (auto it = app.bookmark_stores.find(profile); it != app.bookmark_stores.end()) return &it->second.tree;
  if (profiles::find_profile(app.profiles, profile) == nullptr)
    return &app.unlisted_bookmarks.try_emplace(std::string(profile)).first->second;
  bookmarks::BookmarkStore store = bookmarks::load_bookmarks(paths::profile_dir(profile) / "bookmarks.json");
  return &app.bookmark_stores.emplace(std::string(profile), std::move(store)).first->second.tree;
}

void save_bookmarks(App& app, std::string_view profile) {
  if (auto it = app.bookmark_stores.find(profile); it != app.bookmark_stores.end())
    bookmarks::save_bookmarks(it->second);
}

Status write_profile_bookmarks(App& app, std::string_view profile) {
  if (auto it = app.bookmark_stores.find(profile); it != app.bookmark_stores.end())
    return bookmarks::write_bookmarks(it->second);
  return {};
}

void save_all_bookmarks(App& app) {
  for (const auto& [profile, store] : app.bookmark_stores) bookmarks::save_bookmarks(store);
}

const bookmarks::Bookmarks* AppBookmarkLookup::profile_bookmarks(std::string_view profile) {
  return win::profile_bookmarks(app_, profile);
}

}  // namespace orvel::win
