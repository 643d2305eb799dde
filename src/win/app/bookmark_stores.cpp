/*
 * Loads a listed profile's bookmark tree on first request, keeps it in the application state and
 * writes it back on demand, handing the outcome of each write to note_save. Trees for unlisted ids
 * live in a separate map that the writing functions here do not look at. Saving therefore concerns
 * only profiles whose tree was asked for earlier.
 */
#include "win/app/bookmark_stores.h"

#include <fmt/format.h>

#include <string>

#include "core/bookmarks/bookmark_store.h"
#include "core/paths/paths.h"
#include "core/profiles/profiles.h"
#include "win/app/save_notice.h"

namespace orvel::win {
namespace {

// Each profile's tree is a file of its own, told of by its profile's name:
// one profile's failure stays on the list while another's tree is written.
std::string bookmarks_data(const App& app, std::string_view profile) {
  const profiles::Profile* listed = profiles::find_profile(app.profiles, profile);
  // An unlisted profile, or one with an empty name, is told of by its id.
  const std::string name = listed != nullptr && !listed->name.empty() ? listed->name : std::string(profile);
  return fmt::format("{} của hồ sơ “{}”", saved_data::kBookmarks, name);
}

}  // namespace

bookmarks::Bookmarks* profile_bookmarks(App& app, std::string_view profile) {
  // Looked up before the listing check, so a tree already loaded is still returned if its profile
  // has since left the list.
  if (auto it = app.bookmark_stores.find(profile); it != app.bookmark_stores.end()) return &it->second.tree;
  if (profiles::find_profile(app.profiles, profile) == nullptr)
    return &app.unlisted_bookmarks.try_emplace(std::string(profile)).first->second;
  bookmarks::BookmarkStore store = bookmarks::load_bookmarks(paths::profile_dir(profile) / "bookmarks.json");
  return &app.bookmark_stores.emplace(std::string(profile), std::move(store)).first->second.tree;
}

void save_bookmarks(App& app, std::string_view profile) {
  (void)write_profile_bookmarks(app, profile);
}

Status write_profile_bookmarks(App& app, std::string_view profile) {
  auto it = app.bookmark_stores.find(profile);
  if (it == app.bookmark_stores.end()) return {};
  Status written = bookmarks::write_bookmarks(it->second);
  note_save(app, saved_data::file_key(saved_data::kBookmarkFiles, profile), bookmarks_data(app, profile), written);
  return written;
}

void save_all_bookmarks(App& app) {
  // A failed write is noted and the loop goes on to the next profile.
  for (const auto& [profile, store] : app.bookmark_stores)
    note_save(app, saved_data::file_key(saved_data::kBookmarkFiles, profile), bookmarks_data(app, profile),
              bookmarks::write_bookmarks(store));
}

const bookmarks::Bookmarks* AppBookmarkLookup::profile_bookmarks(std::string_view profile) {
  // Qualified because this member hides the free function of the same name.
  return win::profile_bookmarks(app_, profile);
}

}  // namespace orvel::win
