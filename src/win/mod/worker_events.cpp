// Results of worker threads: news, site icons, filter lists, extensions,
// updates and imports, kept in the browser state and told to the pages.

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/log/log.h"
#include "core/profiles/profiles.h"
#include "win/app/filter_updates.h"
#include "win/app/import_start.h"
#include "win/app/page_post.h"
#include "win/mod/user_events.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

json::Value filters_message(const App& app, bool busy) {
  json::Value message = filters_json(app);
  message["type"] = "filters";
  message["busy"] = busy;
  return message;
}

// Item pages of the extension store in the profile's tabs learn how the
// install ended, so their button shows it.
void tell_store_pages(EventEnv& env, std::string_view profile, bool installed) {
  const std::string script =
      fmt::format("window.__orvelStore && window.__orvelStore('{}');", installed ? "installed" : "add");
  for (const tabs::Tab& tab : env.app.win.tabs.tabs) {
    if (tab.profile != profile || !env.services.workers.store_item_id(tab.url)) continue;
    auto view = env.app.win.views.find(tab.id);
    if (view != env.app.win.views.end() && view->second.view)
      view->second.view->evaluate(script, platform::ScriptWorld::Helper);
  }
}

bool profile_exists(const App& app, std::string_view profile) {
  return profiles::find_profile(app.profiles, profile) != nullptr;
}

std::string profile_gone(std::string_view profile) {
  return fmt::format("Không tìm thấy hồ sơ {}", profile);
}

// How an install ended: the outcome to every internal page, then the
// profile's list (no longer busy) and, for the store's packages, the chrome
// page's result and the store pages' buttons.
void report_install(EventEnv& env, std::string_view profile, bool profile_left, bool from_store,
                    const Result<std::string>& name) {
  App& app = env.app;
  const bool ok = name.ok();
  const std::string& text = ok ? *name : name.message();
  if (ok)
    broadcast_to_internal_pages(app, {{"type", "extensionInstalled"}, {"profile", profile}, {"name", text}});
  else
    broadcast_to_internal_pages(app, {{"type", "extensionError"}, {"profile", profile}, {"message", text}});
  if (profile_left) env.services.workers.send_extension_state(app, profile);
  if (from_store) {
    post_to_shell(app, {{"type", "extInstallResult"}, {"ok", ok}, {"text", text}});
    tell_store_pages(env, profile, ok);
  }
  app.win.state_dirty = true;
}

}  // namespace

void handle(EventEnv& env, AppEvent::News event) {
  env.services.workers.news_fetched(env.app, std::move(event.items));
}

void handle(EventEnv& env, AppEvent::IconsFetched) {
  env.services.workers.site_icons_fetched(env.app);
  // The pages add the instant to icon addresses, which reloads them.
  broadcast_to_internal_pages(env.app, {{"type", "iconsUpdated"}, {"v", log::epoch_ms_now()}});
}

void handle(EventEnv& env, AppEvent::ContentRules event) {
  // A run whose settings changed while it went: the run kept to follow it
  // brings the rules of the new ones.
  if (env.app.filter_update_pending) return;
  env.services.workers.install_content_rules(env.app, std::move(event.key), std::move(event.rules));
}

void handle(EventEnv& env, AppEvent::FilterStatus event) {
  env.app.filter_status = std::move(event.status);
  broadcast_to_internal_pages(env.app, filters_message(env.app, true));
  env.app.win.state_dirty = true;
}

void handle(EventEnv& env, AppEvent::FilterEngine event) {
  App& app = env.app;
  // Its engine would replace the one built for settings changed since it
  // started; the run kept for them follows at once instead.
  if (!app.filter_update_pending) env.services.workers.install_filter_engine(app, std::move(event.engine));
  app.filter_list_ids = std::move(event.lists);
  // A run that loaded its lists from the cache counts nothing: the last
  // count stays.
  if (event.rules != 0) app.filter_rule_count = event.rules;
  app.filter_status = std::move(event.status);
  note_list_fetches(app, event.fetches);
  app.filter_update_running = false;
  if (event.downloaded) {
    app.settings.last_filter_update = static_cast<uint64_t>(log::epoch_ms_now());
    app.settings_dirty = true;
  }
  broadcast_to_internal_pages(app, filters_message(app, false));
  app.win.state_dirty = true;
  start_pending_filter_update(app);
}

void handle(EventEnv& env, AppEvent::ExtPackage event) {
  App& app = env.app;
  WorkerEventServices& workers = env.services.workers;
  // The profile may have been deleted while the package came: its folder
  // would be made anew for an id no profile has.
  const bool profile_left = profile_exists(app, event.profile);
  if (profile_left && std::holds_alternative<Bytes>(event.package)) {
    const std::string requested = app.store_install ? app.store_install->id : std::string();
    // The install stays busy while the package unpacks; ExtUnpacked ends it.
    const Status started = workers.start_store_unpack(app, event.profile, requested, std::get<Bytes>(event.package));
    if (started) return;
    workers.clear_pending_store_install(app);
    report_install(env, event.profile, true, true, fail(started.message()));
    return;
  }
  workers.clear_pending_store_install(app);
  report_install(env, event.profile, profile_left, true,
                 fail(profile_left ? std::get<std::string>(event.package) : profile_gone(event.profile)));
}

void handle(EventEnv& env, AppEvent::ExtUnpacked event) {
  App& app = env.app;
  WorkerEventServices& workers = env.services.workers;
  workers.clear_pending_store_install(app);
  const bool profile_left = profile_exists(app, event.profile);
  Result<std::string> name = fail(event.failure);
  if (!profile_left) {
    // Deleted while its package unpacked: nothing is installed, and what
    // the unpack made in its folder goes as well.
    if (!event.profile.empty()) workers.discard_unpacked(app, event.profile);
    name = fail(profile_gone(event.profile));
  } else if (event.staged) {
    name = workers.place_extension(app, event.profile, *event.staged);
  }
  report_install(env, event.profile, profile_left, event.from_store, name);
}

void handle(EventEnv& env, AppEvent::Update event) {
  env.services.workers.on_update(env.app, std::move(event.status), std::move(event.detail));
}

void handle(EventEnv& env, AppEvent::ExtListed event) {
  env.services.workers.on_ext_listed(env.app, std::move(event));
}

void handle(EventEnv& env, AppEvent::ExtAdded event) {
  env.services.workers.on_ext_added(env.app, std::move(event));
}

void handle(EventEnv& env, AppEvent::ImportFinished event) {
  App& app = env.app;
  WorkerEventServices& workers = env.services.workers;
  uint64_t bookmarks = 0, present = 0, history = 0;
  std::vector<std::string> errors = std::move(event.errors);
  // The target may have been deleted while the run read: its stores would
  // be made anew for an id no profile has.
  if (profiles::find_profile(app.profiles, event.profile) == nullptr) {
    errors.push_back(fmt::format("Không tìm thấy hồ sơ {}", event.profile));
  } else {
    if (event.bookmarks) {
      BookmarksImported merged = workers.import_bookmarks(app, event.profile, event.folder, std::move(event.bookmarks));
      bookmarks = merged.added;
      present = merged.present;
      if (!merged.saved) errors.push_back(fmt::format("Dấu trang: {}", merged.saved.message()));
      log::info(kTarget, fmt::format("dấu trang {}: thêm {} mục", event.folder, bookmarks));
    }
    if (event.history) {
      auto rows = workers.import_history(app, event.profile, std::move(event.history));
      if (!rows)
        errors.push_back("Lịch sử: không mở được lịch sử");
      else if (rows->ok())
        history = **rows;
      else
        errors.push_back(fmt::format("Lịch sử: {}", rows->message()));
    }
  }
  log::info(kTarget, fmt::format("nhập dữ liệu: {} dấu trang, {} lịch sử, {} lỗi", bookmarks, history, errors.size()));
  broadcast_to_internal_pages(app, {{"type", "bookmarksChanged"}});
  if (event.page) post_to_page(app, *event.page, import_done_message(bookmarks, history, errors, present, event.notes));
  app.win.state_dirty = true;
}

}  // namespace orvel::win
