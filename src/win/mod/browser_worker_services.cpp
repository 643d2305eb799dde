/*
 * Takes what worker runs bring back and puts it into App, mostly by handing it to free functions
 * of the same name. The steps of its own are swapping and asking the filter engine, taking the
 * pending store install, and merging imported bookmarks and history. The class has no fields: the
 * engine lives in app.content->shared, so installing one changes what the next pop-up check
 * answers.
 */
#include "win/mod/browser_worker_services.h"

#include "core/bookmarks/bookmark_merge.h"
#include "core/extensions/extension_ids.h"
#include "core/filters/filter_catalogue.h"
#include "core/filters/shields.h"
#include "core/history/history_queries.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "win/app/bookmark_stores.h"
#include "win/app/history_stores.h"
#include "win/app/news_updates.h"
#include "win/app/site_icons.h"
#include "win/content/content_rules.h"
#include "win/extensions/extension_engine.h"
#include "win/extensions/extension_install.h"
#include "win/extensions/extension_messages.h"
#include "win/extensions/extension_unpack.h"
#include "win/update/update_flow.h"

namespace orvel::win {

void BrowserWorkerServices::install_filter_engine(App& app, std::shared_ptr<const adblock::Engine> engine) {
  // Replaces the built-in engine that start-up put here, or a later one. The old engine is freed
  // once its last shared owner lets go, so code that copied the pointer can finish with it.
  app.content->shared.engine = std::move(engine);
}

void BrowserWorkerServices::install_content_rules(App& app, std::optional<std::string> key,
                                                  std::optional<std::vector<std::string>> rules) {
  win::install_content_rules(app.platform, app.content, filters_dir(), std::move(key), std::move(rules));
}

bool BrowserWorkerServices::engine_blocks_request(const App& app, std::string_view url, std::string_view source) {
  // Refers to the shared slot without taking a share, so the slot must not be replaced while the
  // call runs. With no engine the answer is false.
  const auto& engine = app.content->shared.engine;
  return engine && filters::engine_blocks_request(*engine, url, source);
}

void BrowserWorkerServices::site_icons_fetched(App& app) {
  win::site_icons_fetched(app);
}

void BrowserWorkerServices::news_fetched(App& app, std::shared_ptr<const std::vector<news::NewsItem>> items) {
  win::news_fetched(app, std::move(items));
}

std::string BrowserWorkerServices::clear_pending_store_install(App& app) {
  // The id is moved out before the reset destroys its holder. A request is taken once: a second
  // call, or one with nothing pending, gives an empty string.
  std::string requested = app.store_install ? std::move(app.store_install->id) : std::string();
  app.store_install.reset();
  return requested;
}

Status BrowserWorkerServices::start_store_unpack(App& app, std::string_view profile, std::string_view requested,
                                                 const Bytes& bytes) {
  return win::start_store_unpack(app, profile, requested, bytes);
}

Result<std::string> BrowserWorkerServices::place_extension(App& app, std::string_view profile,
                                                           const extensions::StagedExtension& staged) {
  return place_unpacked(app, profile, staged);
}

void BrowserWorkerServices::discard_unpacked(App&, std::string_view profile) {
  extensions::discard_staged_extensions(paths::profile_dir(profile));
}

void BrowserWorkerServices::send_extension_state(App& app, std::string_view profile) {
  extension_state_json(app, profile);
}

std::optional<std::string> BrowserWorkerServices::store_item_id(std::string_view url) {
  return extensions::parse_store_url(url);
}

void BrowserWorkerServices::on_ext_listed(App& app, AppEvent::ExtListed event) {
  win::on_ext_listed(app, std::move(event));
}

void BrowserWorkerServices::on_ext_added(App& app, AppEvent::ExtAdded event) {
  win::on_ext_added(app, std::move(event));
}

void BrowserWorkerServices::on_update(App& app, std::shared_ptr<const UpdateStatus> status,
                                      std::optional<std::string> restart) {
  win::on_update(app, std::move(status), std::move(restart));
}

BookmarksImported BrowserWorkerServices::import_bookmarks(App& app, std::string_view profile, std::string_view folder,
                                                          std::shared_ptr<std::vector<bookmarks::Bookmark>> imported) {
  bookmarks::Bookmarks& store = *profile_bookmarks(app, profile);
  // A run replaces what the same source brought before.
  bookmarks::drop_import_folders(store, folder);
  BookmarksImported merged;
  // The bookmarks are moved into the merge, so other holders of the shared pointer must not count
  // on them afterwards. A clock set before 1970 gives a negative time, which is raised to 0 first:
  // cast directly, -1 would become 18446744073709551615.
  const bookmarks::MergeCounts counts = bookmarks::merge_imported_bookmarks(
      store, std::move(*imported), static_cast<uint64_t>(std::max<int64_t>(0, log::epoch_ms_now())));
  merged.added = counts.added;
  merged.present = counts.present;
  // The counts describe the merge in memory and are reported even when this write fails.
  merged.saved = write_profile_bookmarks(app, profile);
  return merged;
}

// No value means the store is not open yet, which is no error: the rows are still untouched, so
// the caller can bring the same ones again. Otherwise the result holds the import's error or the
// number of rows added.
std::optional<Result<uint64_t>> BrowserWorkerServices::import_history(
    App& app, std::string_view profile, std::shared_ptr<std::vector<history::HistoryRow>> rows) {
  // Its opening began with the import, and seldom is still under way.
  history::HistoryStore* store = history_store_now(app, profile);
  if (store == nullptr) return std::nullopt;
  Result<std::size_t> added = history::import_history_rows(*store, *rows);
  if (!added) return Result<uint64_t>(added.error());
  return Result<uint64_t>(static_cast<uint64_t>(*added));
}

}  // namespace orvel::win
