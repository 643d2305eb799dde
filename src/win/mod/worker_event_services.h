#pragma once

// What the results of worker threads hand on to other parts of the
// browser: news, site icons, the filter engine, extensions, updates and
// the import into bookmarks and history. The browser's own are in
// browser_worker_services.h; the defaults here do nothing (or find
// nothing), so that a test gives only the parts it watches.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "win/app/app.h"

namespace orvel::win {

// Bookmarks merged by an import: how many were added, and whether the
// profile's file took them (the merge stays in memory either way).
struct BookmarksImported {
  uint64_t added = 0;
  uint64_t present = 0;  // left out as already in the profile
  Status saved{};
};

class WorkerEventServices {
 public:
  virtual ~WorkerEventServices() = default;

  // Keeps a news fetch (an empty one never replaces news already kept)
  // and sends the kept news to the internal pages.
  virtual void news_fetched(App&, std::shared_ptr<const std::vector<news::NewsItem>>) {}
  // The site-icon worker finished.
  virtual void site_icons_fetched(App&) {}

  // The engine the content views filter with from now on.
  virtual void install_filter_engine(App&, std::shared_ptr<const adblock::Engine>) {}
  // Compiles the content rules under `key` when rules are given, looks the
  // key up when only a key is given, removes the stored lists without one.
  virtual void install_content_rules(App&, std::optional<std::string> /*key*/,
                                     std::optional<std::vector<std::string>> /*rules*/) {}
  // Whether the loaded filter engine blocks a request for `url` made by a
  // document at `source`; false while no engine is loaded.
  virtual bool engine_blocks_request(const App&, std::string_view /*url*/, std::string_view /*source*/) {
    return false;
  }

  // Extensions: the install in flight is over, giving the extension id it
  // asked for (empty when none was in flight); a downloaded package of
  // that id starts unpacking off the main thread, or fails with the text
  // to report; an unpacked package is put in place and gives the
  // extension's name or the failure; what an unpack made for a profile
  // that is gone is deleted; the profile's extension list goes to the
  // pages; the extension id an address names when it is an item page of
  // the extension store.
  virtual std::string clear_pending_store_install(App&) { return {}; }
  virtual Status start_store_unpack(App&, std::string_view /*profile*/, std::string_view /*requested*/, const Bytes&) {
    return fail("");
  }
  virtual Result<std::string> place_extension(App&, std::string_view /*profile*/, const extensions::StagedExtension&) {
    return fail("");
  }
  virtual void discard_unpacked(App&, std::string_view /*profile*/) {}
  virtual void send_extension_state(App&, std::string_view /*profile*/) {}
  virtual std::optional<std::string> store_item_id(std::string_view /*url*/) { return std::nullopt; }
  virtual void on_ext_listed(App&, AppEvent::ExtListed) {}
  virtual void on_ext_added(App&, AppEvent::ExtAdded) {}
  virtual void on_update(App&, std::shared_ptr<const UpdateStatus>, std::optional<std::string> /*detail*/) {}

  // Import: replaces the profile's earlier import folders of this title
  // with the imported tree, saves, and gives the number of bookmarks
  // added with the outcome of the save; the history rows go into the
  // profile's history store and give their count, or the store's failure;
  // none when the profile's history store does not open.
  virtual BookmarksImported import_bookmarks(App&, std::string_view /*profile*/, std::string_view /*folder*/,
                                             std::shared_ptr<std::vector<bookmarks::Bookmark>>) {
    return {};
  }
  virtual std::optional<Result<uint64_t>> import_history(App&, std::string_view /*profile*/,
                                                         std::shared_ptr<std::vector<history::HistoryRow>>) {
    return std::nullopt;
  }
};

}  // namespace orvel::win
