/*
 * Stands in for the worker, download and system services at once, so calls made through any of the
 * three interfaces land in one list in the order they happen. A test sets the answer fields, hands
 * bundle() to the code under test, then compares entries in calls or picks some out with named().
 * Large payloads are left out of an entry or cut down to a size, name or id. store_item_id and
 * side_panel_takes answer without leaving an entry, so their effect shows only in what the caller
 * does next.
 */
#pragma once

// The parts of the browser that events hand their work to, writing down
// every call instead ("name args"), with the answers a test sets.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "win/mod/handle_user_event.h"

namespace orvel::win::testing {

class RecordingEventServices final : public WorkerEventServices,
                                     public DownloadEventServices,
                                     public SystemEventServices {
 public:
  // Tests compare these entries as exact strings, so a changed name, argument order or space
  // changes what they have to expect. The list grows until a test clears it.
  std::vector<std::string> calls;
  // Answers.
  bool takes_side_events = false;
  // One answer for every request, whatever its address.
  bool engine_blocks = false;
  std::optional<std::string> store_prefix;  // addresses under it are store item pages
  Status unpack_started{};
  // Starts as a failure, so a test of a successful install has to set a value first.
  Result<std::string> installed = fail("broken package");
  uint64_t bookmarks_added = 0;
  uint64_t bookmarks_present = 0;
  Status bookmarks_saved{};
  // Two outcomes are nested: the outer optional may be empty, as it is by default, and a Result
  // inside it holds either a number or an error.
  std::optional<Result<uint64_t>> history_rows;
  std::optional<ShortcutCode> menu_code;

  EventServices bundle() { return {*this, *this, *this}; }

  // The space after the name keeps longer names out: named("on_download") skips "on_download_state
  // 9 failed", while named("on_download_state") finds it. Entries without arguments match by
  // equality. The result is a copy in call order.
  std::vector<std::string> named(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c == name || c.starts_with(name + " ")) out.push_back(c);
    return out;
  }

  // --- workers
  void news_fetched(App&, std::shared_ptr<const std::vector<news::NewsItem>>) override {
    calls.push_back("news_fetched");
  }
  void site_icons_fetched(App&) override { calls.push_back("site_icons_fetched"); }
  // A missing key is written as "none", and the rules are not written at all, so a test cannot
  // tell from the entry whether any came.
  void install_content_rules(App&, std::optional<std::string> key, std::optional<std::vector<std::string>>) override {
    calls.push_back("install_content_rules " + key.value_or("none"));
  }
  void install_filter_engine(App&, std::shared_ptr<const adblock::Engine>) override {
    calls.push_back("install_filter_engine");
  }
  // An empty source leaves the entry with a trailing space, which an expected string has to
  // include.
  bool engine_blocks_request(const App&, std::string_view url, std::string_view source) override {
    calls.push_back(fmt::format("engine_blocks_request {} {}", url, source));
    return engine_blocks;
  }
  // The fixed id lets a test recognise it again if the caller passes it on, for example as the
  // second argument in a start_store_unpack entry.
  std::string clear_pending_store_install(App&) override {
    calls.push_back("clear_pending_store_install");
    return "requested-id";
  }
  // Just the number of bytes is written, so two packages of the same size give the same entry.
  Status start_store_unpack(App&, std::string_view profile, std::string_view requested, const Bytes& bytes) override {
    calls.push_back(fmt::format("start_store_unpack {} {} {}", profile, requested, bytes.size()));
    return unpack_started;
  }
  Result<std::string> place_extension(App&, std::string_view profile,
                                      const extensions::StagedExtension& staged) override {
    calls.push_back(fmt::format("place_extension {} {}", profile, staged.record.name));
    return installed;
  }
  void discard_unpacked(App&, std::string_view profile) override {
    calls.push_back(fmt::format("discard_unpacked {}", profile));
  }
  void send_extension_state(App&, std::string_view profile) override {
    calls.push_back(fmt::format("send_extension_state {}", profile));
  }
  std::optional<std::string> store_item_id(std::string_view url) override {
    if (!store_prefix || !url.starts_with(*store_prefix)) return std::nullopt;
    return std::string(url.substr(store_prefix->size()));
  }
  void on_update(App&, std::shared_ptr<const UpdateStatus>, std::optional<std::string>) override {
    calls.push_back("on_update");
  }
  void on_ext_listed(App&, AppEvent::ExtListed e) override { calls.push_back("on_ext_listed " + e.profile); }
  void on_ext_added(App&, AppEvent::ExtAdded e) override { calls.push_back("on_ext_added " + e.profile); }
  BookmarksImported import_bookmarks(App&, std::string_view profile, std::string_view folder,
                                     std::shared_ptr<std::vector<bookmarks::Bookmark>>) override {
    calls.push_back(fmt::format("import_bookmarks {} {}", profile, folder));
    // The braces fill the result by position: added, already present, then the outcome of the
    // save.
    return {bookmarks_added, bookmarks_present, bookmarks_saved};
  }
  std::optional<Result<uint64_t>> import_history(App&, std::string_view profile,
                                                 std::shared_ptr<std::vector<history::HistoryRow>>) override {
    calls.push_back(fmt::format("import_history {}", profile));
    return history_rows;
  }

  // --- downloads
  void track_new_download(App&, const AppEvent::DownloadStarted& e) override {
    calls.push_back(fmt::format("track_new_download {} {}", e.id, e.tab));
  }
  void on_download_progress(App&, uint64_t id, int64_t received, int64_t total) override {
    calls.push_back(fmt::format("on_download_progress {} {} {}", id, received, total));
  }
  // The reason is left out: id 9, state "failed" and reason 12 give "on_download_state 9 failed".
  void on_download_state(App&, const AppEvent::DownloadState& e) override {
    calls.push_back(fmt::format("on_download_state {} {}", e.id, e.state));
  }
  void on_image_saved(App&, const AppEvent::ImageSaved& e) override {
    calls.push_back(fmt::format("on_image_saved {}", e.path));
  }
  void on_media_saving(App&, const AppEvent::MediaSaving& e) override {
    calls.push_back(fmt::format("on_media_saving {} {}", e.id, e.status));
  }

  // --- system
  bool side_panel_takes(App&, const AppEvent&) override { return takes_side_events; }
  void side_panel_lost_focus(App&) override { calls.push_back("side_panel_lost_focus"); }
  void focus_split_pane(App&, uint64_t tab) override { calls.push_back(fmt::format("focus_split_pane {}", tab)); }
  // The action is written as its enum number, so ShortcutAction::Tab with index 2 reads
  // "run_shortcut 7 2", and reordering the enum changes the entry. fmt prints a uint8_t as a
  // number, not as a character.
  void run_shortcut(App&, CommandServices&, ShortcutAction action, uint8_t index) override {
    calls.push_back(fmt::format("run_shortcut {} {}", static_cast<int>(action), index));
  }
  std::optional<ShortcutCode> menu_shortcut_action(std::string_view id) override {
    // The lookup is logged even when menu_code is empty and the id therefore leads to no shortcut.
    calls.push_back(fmt::format("menu_shortcut_action {}", id));
    return menu_code;
  }
  void on_crashed(App&, uint64_t tab) override { calls.push_back(fmt::format("on_crashed {}", tab)); }
  void on_unresponsive(App&, uint64_t tab) override { calls.push_back(fmt::format("on_unresponsive {}", tab)); }
  void on_memory(App&, std::shared_ptr<const std::vector<ProcessInfo>>) override { calls.push_back("on_memory"); }
  void on_watchdog_acted(App&, uint32_t pid) override { calls.push_back(fmt::format("on_watchdog_acted {}", pid)); }
  void probe_context_image(App&, const ContextMenuData& d) override {
    calls.push_back(fmt::format("probe_context_image {}", d.tab));
  }
  void show_context_menu(App&, const ContextMenuData& d) override {
    calls.push_back(fmt::format("show_context_menu {}", d.tab));
  }
  void sign_in_requested(App&, const AppEvent::SignInWindow& e) override {
    calls.push_back(fmt::format("sign_in_requested {}", e.tab));
  }
  void sign_in_closed(App&, uint64_t window) override { calls.push_back(fmt::format("sign_in_closed {}", window)); }
  void show_link_card(App&, const AppEvent::LinkCard& e) override { calls.push_back("show_link_card " + e.url); }
  void notify_popup_blocked(App&, uint64_t tab, std::string_view url, std::string_view reason) override {
    calls.push_back(fmt::format("notify_popup_blocked {} {} {}", tab, url, reason));
  }
};

}  // namespace orvel::win::testing
