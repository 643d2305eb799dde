#pragma once

// The loop's services as the browser runs them: application events go to
// their dispatcher and the batch-end notice to the periodic tick, with the
// window operations the commands call.

#include "win/cmd/app_services.h"
#include "win/mod/loop_services.h"
#include "win/mod/tick_services.h"

namespace orvel::win {

class BrowserLoop final : public LoopServices {
 public:
  CommandServices& commands() override { return commands_; }
  void user_event(App& app, AppEvent&& event) override;
  void tick(App& app) override;
  // The split divider and the side panel's edge follow the pointer.
  void hover_edges(App& app, double x, double y) override;
  void cursor_left(App& app) override;
  void press_edges(App& app, bool pressed) override;
  void open_mini_player(App& app) override;
  // Every history store opened in this run.
  void flush_history(App& app) override;
  void save_bookmarks(App& app) override;
  size_t unfinished_downloads(const App& app) override;
  void save_downloads_and_usage(App& app) override;
  void close_background_views(App& app) override;

 private:
  // What the tick drives, as far as the browser has it today.
  class Upkeep final : public TickServices {
   public:
    bool downloads_in_flight(const App& app) override;
    std::vector<DownloadPollOutcome> poll_downloads(App& app, int64_t now_ms) override;
    void notify_download_finished(App& app, uint64_t id) override;
    void release_kept_pages(App& app) override;
    void refresh_downloads(App& app) override;
    void save_downloads(App& app) override;
    void close_window(App& app) override;
    void check_update(App& app, bool manual) override;
    void drop_dragged_window(App& app, uint32_t window) override;
    void finish_overview_open(App& app) override;
    bool flush_history(App& app) override;
    bool continue_history_flush(App& app) override;
    void move_side_views_to_window(App& app) override;
    void open_side_app(App& app, std::string_view id) override;
    void sync_side_view_visibility(App& app) override;
    void push_side_state(App& app) override;
    void capture_page(App& app, uint64_t tab) override;
  };

  AppCommandServices commands_;
  Upkeep upkeep_;
};

}  // namespace orvel::win
