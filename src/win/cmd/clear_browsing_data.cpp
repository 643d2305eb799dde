#include "win/cmd/clear_browsing_data.h"

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/downloads/download_list.h"
#include "core/history/history_store.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/profiles/profiles.h"
#include "core/tabs/crash_restore.h"
#include "core/tabs/session_file.h"
#include "core/tabs/session_prune.h"
#include "core/tabs/store.h"
#include "core/thumbs/thumbnail_files.h"
#include "core/thumbs/thumbnail_names.h"
#include "win/app/crash_offer.h"
#include "win/app/history_stores.h"
#include "win/app/page_post.h"
#include "win/app/site_icons.h"
#include "win/app/tab_lifecycle.h"
#include "win/content/content_view.h"
#include "win/content/view_ops.h"
#include "win/downloads/download_marks.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "orvel_browser::win::commands";

std::string target_profile(const App& app, const CommandEnv& env, const ipc::cmd::ClearBrowsingData& cmd) {
  if (cmd.profile) return *cmd.profile;
  if (env.source.kind == ipc::IpcSource::Kind::Page)
    if (const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, env.source.tab)) return tab->profile;
  return profiles::default_profile_id(app.profiles);
}

// A live view of any normal tab of the profile, the active window's tabs
// first: a tab that sleeps has none, and the next one may.
TabView* live_profile_view(App& app, const std::string& profile) {
  std::vector<WindowRecord*> windows{&app.win};
  for (WindowRecord& window : app.windows) windows.push_back(&window);
  for (WindowRecord* window : windows) {
    for (const tabs::Tab& tab : window->tabs.tabs) {
      if (tab.incognito || tab.profile != profile) continue;
      auto view = window->views.find(tab.id);
      if (view != window->views.end() && view->second.view) return &view->second;
    }
  }
  return nullptr;
}

// The profile's website data store is emptied through the platform, which
// reaches it with or without a view of the profile; only when it cannot is
// a live view of the profile the way there. False when neither is.
bool clear_profile_website_data(App& app, const std::string& profile) {
  auto warn = [profile](std::string_view why) {
    log::warn(kTarget, fmt::format("không xoá được dữ liệu trang web của hồ sơ {}: {}", profile, why));
  };
  Status started = app.platform.clear_profile_store(profile_store_id("orvel-" + profile), [warn](std::string error) {
    if (!error.empty()) warn(error);
  });
  if (started) return true;
  warn(started.message());
  TabView* view = live_profile_view(app, profile);
  if (view == nullptr) return false;
  clear_view_browsing_data(*view);
  return true;
}

// The whole history goes on a worker, as a long one takes a while; `done`
// hears whether it could be opened, cleared and written.
void clear_profile_history(App& app, const std::string& profile, std::function<void(App&, bool)> done) {
  run_history_work(
      app, profile, [](history::HistoryStore& store) { return clear_and_write_history(store, 0); },
      [done = std::move(done)](App& again, const Status& cleared) { done(again, cleared.ok()); });
}

void clear_site_icons() {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(site_icons_dir(), error)) {
    std::error_code ignored;
    fs::remove(entry.path(), ignored);
  }
}

void clear_link_previews(App& app) {
  app.link_card_cache.clear();
  for (const std::string& key : app.link_image_order) app.images->forget_link(key);
  app.link_image_order.clear();
}

// The crashed run's tabs of this profile leave the recovery offer; the
// file goes when nothing is left, or with the only profile. A file this run
// cannot read is left alone unless it goes whole.
void clear_crashed_session(App& app, const std::string& profile, bool only_profile) {
  const fs::path file = paths::data_dir() / "session.crashed.json";
  std::error_code ignored;
  if (only_profile) {
    fs::remove(file, ignored);
    app.crash_restore_tabs = 0;
    return;
  }
  std::optional<tabs::SavedSession> read = read_crashed_session();
  if (!read) return;
  tabs::SavedSession session = std::move(*read);
  tabs::drop_profile_tabs(session, profile);
  if (tabs::session_is_empty(session)) {
    fs::remove(file, ignored);
    app.crash_restore_tabs = 0;
  } else if (tabs::save_session_file(file, session) && app.crash_restore_tabs > 0) {
    // Recounted only while an offer stands: safe mode makes none.
    app.crash_restore_tabs = tabs::count_restorable_tabs(session, crash_restore_rules(app));
  }
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::ClearBrowsingData& cmd) {
  App& app = env.app;
  const std::string profile = target_profile(app, env, cmd);
  // An id outside the list would name another profile's folder once made a
  // folder name ("../default", "def.ault").
  if (profiles::find_profile(app.profiles, profile) == nullptr) {
    log::warn(kTarget, fmt::format("không xoá dữ liệu của hồ sơ không có: {}", profile));
    return;
  }
  const bool only_profile = app.profiles.profiles.size() == 1;

  const bool website_cleared = clear_profile_website_data(app, profile);
  thumbs::delete_profile_thumbnails(thumbs::thumbnails_dir(), profile);
  drop_closed_tabs_of_profile(app, profile);

  clear_site_icons();
  clear_link_previews(app);
  clear_crashed_session(app, profile, only_profile);
  // The download list and the log are the whole browser's: they go only
  // with the only profile, as another profile's entries would go with them.
  if (only_profile) {
    downloads::clear_finished_downloads(app.downloads);
    mark_list_changed(app);
    log::clear_logs(paths::logs_dir());
  }
  app.win.state_dirty = true;

  // The page hears once the history is cleared.
  const std::optional<uint64_t> page =
      env.source.kind == ipc::IpcSource::Kind::Page ? std::optional(env.source.tab) : std::nullopt;
  clear_profile_history(app, profile, [page, website_cleared](App& again, bool history_cleared) {
    if (!page) return;
    std::string text = !history_cleared ? "Không xoá được lịch sử của hồ sơ này."
                       : website_cleared
                           ? "Đã xoá dữ liệu duyệt web"
                           : "Đã xoá lịch sử. Cookie và bộ nhớ đệm của hồ sơ này sẽ xoá được khi mở một tab của hồ sơ "
                             "rồi xoá lại.";
    post_to_page(again, *page, json::Value{{"type", "toast"}, {"text", std::move(text)}});
  });
}

}  // namespace orvel::win
