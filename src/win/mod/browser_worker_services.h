#pragma once

// The results of worker runs as the browser takes them: the engine put in
// force, the content rules compiled or looked up, and the engine asked
// about pop-ups; the end of a site-icon job; the news of a refresh; the
// store's extension packages and the engine's extension events; update
// reports and imports.

#include "win/mod/worker_event_services.h"

namespace orvel::win {

class BrowserWorkerServices : public WorkerEventServices {
 public:
  void install_filter_engine(App& app, std::shared_ptr<const adblock::Engine> engine) override;
  void install_content_rules(App& app, std::optional<std::string> key,
                             std::optional<std::vector<std::string>> rules) override;
  bool engine_blocks_request(const App& app, std::string_view url, std::string_view source) override;
  void site_icons_fetched(App& app) override;
  void news_fetched(App& app, std::shared_ptr<const std::vector<news::NewsItem>> items) override;
  std::string clear_pending_store_install(App& app) override;
  Status start_store_unpack(App& app, std::string_view profile, std::string_view requested,
                            const Bytes& bytes) override;
  Result<std::string> place_extension(App& app, std::string_view profile,
                                      const extensions::StagedExtension& staged) override;
  void discard_unpacked(App& app, std::string_view profile) override;
  void send_extension_state(App& app, std::string_view profile) override;
  std::optional<std::string> store_item_id(std::string_view url) override;
  void on_ext_listed(App& app, AppEvent::ExtListed event) override;
  void on_ext_added(App& app, AppEvent::ExtAdded event) override;
  void on_update(App& app, std::shared_ptr<const UpdateStatus> status, std::optional<std::string> restart) override;
  BookmarksImported import_bookmarks(App& app, std::string_view profile, std::string_view folder,
                                     std::shared_ptr<std::vector<bookmarks::Bookmark>> imported) override;
  std::optional<Result<uint64_t>> import_history(App& app, std::string_view profile,
                                                 std::shared_ptr<std::vector<history::HistoryRow>> rows) override;
};

}  // namespace orvel::win
