#include "win/cmd/delete_profile.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/paths/paths.h"
#include "core/profiles/profile_file.h"
#include "core/profiles/profiles.h"
#include "core/thumbs/thumbnail_files.h"
#include "core/thumbs/thumbnail_names.h"
#include "win/app/save_notice.h"
#include "win/app/tab_lifecycle.h"
#include "win/cmd/page_lists.h"
#include "win/content/content_view.h"
#include "win/multiwin/window_list.h"
#include "win/side/side_views.h"

namespace orvel::win {
namespace {

// Closes the profile's tabs in the active window; the window stays, with a
// new tab when none is left.
void close_profile_tabs(App& app, const std::string& profile) {
  for (const uint64_t tab : profile_tab_ids(app.win.tabs, profile)) close_tab(app, tab);
  app.close_pending = false;
  if (app.win.tabs.tabs.empty())
    open_tab(app, std::nullopt, profiles::default_profile_id(app.profiles), false, std::nullopt, true);
  app.win.state_dirty = true;
}

}  // namespace

void delete_profile(CommandEnv& env, std::string_view profile) {
  App& app = env.app;
  if (app.profiles.profiles.size() < 2 || profiles::find_profile(app.profiles, profile) == nullptr) return;
  const std::string id(profile);
  const std::string store_key = fmt::format("orvel-{}", id);
  // The side panel's apps run on the first profile's store, which the
  // platform will not remove while a view holds it.
  const bool panel_store = profiles::default_profile_id(app.profiles) == id;

  // The record goes first, so that every tab opened on the way lands in a
  // profile that stays.
  drop_profile_records(app.profiles.profiles, id);

  for_each_window(app, [&] { close_profile_tabs(app, id); });
  drop_closed_tabs_of_profile(app, id);
  if (panel_store) unload_side_apps(app);

  delete_profile_data_store(app.platform, profile_store_id(store_key), store_key);

  note_save(app, saved_data::kProfiles, profiles::write_profiles(app.profiles));
  drop_profile_records(app.settings.spaces, id);
  app.settings_dirty = true;

  // Unsaved changes of its stores are lost with their files below.
  app.history_stores.erase(id);
  app.history_away.erase(id);
  app.bookmark_stores.erase(id);
  app.extension_stores.erase(id);
  app.engine_seen_profiles.erase(id);
  app.engine_pending_loads.erase(id);

  thumbs::delete_profile_thumbnails(thumbs::thumbnails_dir(), id);
  // Folder names keep only safe characters, so an odd id in a damaged
  // profile list can name another profile's folder ("def.ault"): that
  // folder stays.
  const std::string folder = paths::profile_folder_name(id);
  const bool shared_folder =
      std::any_of(app.profiles.profiles.begin(), app.profiles.profiles.end(),
                  [&](const auto& other) { return paths::profile_folder_name(other.id) == folder; });
  std::error_code ignored;
  if (!shared_folder) std::filesystem::remove_all(paths::profile_dir(id), ignored);

  if (app.win.tabs.tabs.empty()) open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true);
  env.services.push_settings(app);
  app.win.state_dirty = true;
  app.session_dirty = true;
}

}  // namespace orvel::win
