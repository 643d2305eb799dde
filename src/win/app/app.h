#pragma once

// The browser's state: one record owned by the event loop's handler on the
// main thread. The active window's state lies inline (`win`); every other
// window's state is parked in `windows` and swapped in when that window
// becomes active, so window operations only ever work on `win`.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/bookmarks/bookmark_store.h"
#include "core/downloads/download_list.h"
#include "core/downloads/downloads_save.h"
#include "core/extensions/extension_store.h"
#include "core/extensions/store_download.h"
#include "core/filters/filter_update.h"
#include "core/filters/privacy_stats.h"
#include "core/history/history_store.h"
#include "core/net/host_warm_marks.h"
#include "core/net/resolver.h"
#include "core/paths/save_failures.h"
#include "core/profiles/profiles.h"
#include "core/settings/settings.h"
#include "core/tabs/held_tabs.h"
#include "core/tabs/page_security.h"
#include "core/tabs/session.h"
#include "core/tabs/store.h"
#include "platform/platform.h"
#include "win/app/filter_worker.h"
#include "win/app/history_away.h"
#include "win/app/icon_fetches.h"
#include "win/app/import_job.h"
#include "win/app/link_card_state.h"
#include "win/app/link_card_workers.h"
#include "win/app/news_state.h"
#include "win/app/news_worker.h"
#include "win/app/popup_state.h"
#include "win/app/shared_images.h"
#include "win/app/state_picture.h"
#include "win/app/tick_state.h"
#include "win/app/worker_threads.h"
#include "win/content/content_registry.h"
#include "win/content/content_view.h"
#include "win/limits/usage_tracker.h"
#include "win/media/media_state.h"
#include "win/mediasave/media_saves.h"
#include "win/mod/app_event.h"
#include "win/side/side_panel.h"
#include "win/tasks/task_state.h"
#include "win/update/update_state.h"

namespace orvel::win {

using platform::Instant;

// Room the chrome page keeps around the pages, in window points.
struct Insets {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};

struct WindowKind {
  enum Kind : uint8_t { Normal = 0, Small = 1, Peek = 2 };
  Kind kind = Normal;
  uint32_t parent = 0;  // the window a peek window was opened from
  bool operator==(const WindowKind&) const = default;
};

// The kind's name in logs and in the state the chrome page reads.
constexpr std::string_view kind_name(WindowKind::Kind kind) {
  switch (kind) {
    case WindowKind::Small: return "small";
    case WindowKind::Peek: return "peek";
    case WindowKind::Normal: break;
  }
  return "normal";
}

// One tab's web view in its window. Dropping it destroys the view.
using TabView = ContentView;

// A split offered while a tab is dragged.
struct SplitPending {
  uint64_t dragged = 0;
  uint64_t a = 0, b = 0;
  double ratio = 0.5;
};

// The divider between split panes under the pointer: the last press on it
// (for the double press), the pointer's last position in window points,
// whether the pointer is over it and whether it is being dragged.
struct DividerDrag {
  std::optional<Instant> last_press;
  double cursor_x = std::numeric_limits<double>::quiet_NaN();
  double cursor_y = std::numeric_limits<double>::quiet_NaN();
  bool hovered = false;
  bool dragging = false;
};

// The state every browser window has once: inline in App for the active
// window, parked in App::windows for the others.
struct WindowRecord {
  uint32_t id = 0;
  WindowKind kind{};
  tabs::TabStore tabs{};
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<platform::Window> popup_window;
  std::unique_ptr<platform::WebView> shell_view;
  std::unique_ptr<platform::WebView> popup_view;
  std::map<uint64_t, TabView> views;
  // Connection details of tabs whose engine reported them; a tab without an
  // entry shows what its address alone says.
  std::map<uint64_t, tabs::PageSecurity> security_infos;
  std::optional<uint64_t> fullscreen_tab;
  std::optional<PopupState> popup;  // none: no popup open
  uint64_t popup_seq = 0;           // +1 on every open and close of a popup; never goes back
  std::optional<uint64_t> popup_tab;
  std::optional<SplitPending> split_pending;
  DividerDrag divider{};
  Instant deadline{};
  Instant sleep_checked_at{};
  std::optional<Instant> overview_due;
  std::optional<Instant> window_timer;
  std::optional<Instant> popup_hide_at;
  std::map<uint64_t, Instant> capture_due;
  std::map<uint64_t, Instant> hide_at;
  std::map<uint64_t, Instant> last_capture;
  Insets insets{};
  double ui_scale = 1;
  double scale = 1;  // the native window's backing scale factor
  double popup_scale = 1;
  uint32_t toolbar_px = 0;
  bool float_chrome = false;
  bool fullscreen = false;
  StatePicture shell_picture;  // none until the chrome page is ready
  bool shell_ready = false;
  bool omnibox_focus_pending = false;  // asked for before the chrome page could hear it
  bool state_dirty = false;
  bool overview_open = false;
};

// A window action queued for the loop.
struct PendingWindowAction {
  struct NewWindow {
    bool incognito = false;
  };
  struct NewWindowWithUrl {
    std::string url;
    std::optional<std::string> profile;
  };
  struct TabToNewWindow {
    uint64_t tab = 0;
    bool at_cursor = false;
  };
  struct RestoreWindow {
    tabs::SavedWindow saved;
  };
  struct SmallWindow {
    std::string url;
  };
  struct PeekWindow {
    std::string url;
    std::optional<std::string> profile;
    bool incognito = false;
  };
  std::variant<NewWindow, NewWindowWithUrl, TabToNewWindow, RestoreWindow, SmallWindow, PeekWindow> value;
};

// A page whose tab or window closed while it was downloading: kept alive
// and hidden, in the native window of `window`, until its download ends.
struct KeptPage {
  uint64_t tab = 0;
  uint32_t window = 0;
  TabView view;
};

// A retry of a download waiting for its new transfer to begin: the view it
// was asked of, the address, and the record the new one replaces.
struct DownloadRetry {
  uint64_t tab = 0;
  std::string url;
  uint64_t replaces = 0;
};

// What the recovery page shows after a run that did not end cleanly.
struct RecoveryInfo {
  std::vector<std::string> disabled;  // features switched off at this start
  std::string label;                  // the previous run's risk label
  std::optional<std::string> report;  // its crash report
  bool safe_mode = false;
  bool operator==(const RecoveryInfo&) const = default;
};

// Where a closed tab stood, so that reopening puts it back: its window,
// its position in that window's list, its pin, group and space, and the
// back and forward list of its page as the engine gave it (empty when the
// tab had no live view).
struct TabReturn {
  uint32_t window = 0;
  size_t index = 0;
  bool pinned = false;
  std::optional<uint64_t> group{};
  uint32_t space = 0;
  platform::Bytes history{};
};

// One entry of the reopen stack.
struct ClosedTab {
  std::string profile;
  std::string url;
  bool incognito = false;
  TabReturn place{};
};

// The store download in progress, or an extension package being unpacked:
// the profile it installs into and the extension id asked for, which the
// package must carry (empty for a file or folder the user chose).
struct StoreInstall {
  std::string profile;
  std::string id;
  bool operator==(const StoreInstall&) const = default;
};

// An extension package to unpack off the main thread into the folder of
// `profile`: the bytes or the folder of `package`, or else the package file
// `file`, read first.
struct ExtensionUnpack {
  std::string profile;
  std::filesystem::path profile_folder;
  uint64_t now = 0;  // ms since the epoch: the working folder's name, then `installed_at`
  extensions::ExtensionPackage package{};
  std::optional<std::filesystem::path> file{};
  bool from_store = false;
};

// What the run after the running filter update is to do.
struct PendingFilterUpdate {
  bool download = false;
};

struct App {
  // Built and torn down in one place: inline, every user of App would
  // instantiate the whole member list.
  App(platform::Platform& platform, AppProxy proxy);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  platform::Platform& platform;
  AppProxy proxy;
  // Every live content view, for the poll.
  std::shared_ptr<ContentRegistry> content = std::make_shared<ContentRegistry>();

  // The active window, and the others parked.
  WindowRecord win;
  std::vector<WindowRecord> windows;
  std::vector<uint32_t> focus_order;  // normal windows, most recently focused last
  std::vector<PendingWindowAction> pending_actions;
  uint32_t next_window_id = 1;
  std::optional<uint32_t> window_drag;
  bool close_pending = false;
  std::vector<KeptPage> kept_pages;
  // The download list, newest first, for the whole browser; whether
  // downloads.json is behind it; the retries waiting for their transfers.
  downloads::DownloadList downloads;
  downloads::DownloadsSaveState downloads_save;
  std::vector<DownloadRetry> download_retries;
  std::optional<Instant> last_peek;  // when a link was last peeked

  Settings settings{};
  profiles::ProfileStore profiles{};
  filters::PrivacyStats stats{};
  std::vector<ClosedTab> reopen;  // oldest first, at most 25
  // Each listed profile's history, opened on first use and kept for the
  // run (history_stores.h); flushed by the tick's rounds and at quit.
  std::map<std::string, history::HistoryStore, std::less<>> history_stores;
  // The profiles whose history is away on a worker, or did not open.
  // Starts a history job off the main thread; false when it could not
  // start. Empty: one of `history_workers`. Tests put their own here.
  std::map<std::string, HistoryAway, std::less<>> history_away;
  std::function<bool(std::function<void()>)> start_history_work{};
  WorkerThreads history_workers;
  // The address bar's text answered without the history, which was still
  // on its way: answered again once it is at hand.
  std::optional<std::string> omnibox_waiting{};
  // Each listed profile's bookmarks, loaded on first use and kept for the
  // run; and the trees of profile ids that are not listed, which share a
  // listed profile's folder once folded to a folder name and so are never
  // written (bookmark_stores.h).
  std::map<std::string, bookmarks::BookmarkStore, std::less<>> bookmark_stores;
  std::map<std::string, bookmarks::Bookmarks, std::less<>> unlisted_bookmarks;
  // The last size the popup page reported for the kinds that open at once
  // with it ("menu", "profiles"), over all windows.
  std::map<std::string, PopupPageSize> popup_sizes;
  // The task manager's measurements and the crashed and hung tabs' records.
  TaskManagerState tasks;
  // What the chrome page shows about each tab's connection, from the
  // engine's reports; dropped when the tab starts loading another page.
  std::map<uint64_t, tabs::PageSecurity> page_states;
  // Shared with the handler of the browser's own scheme.
  std::shared_ptr<SharedImages> images = std::make_shared<SharedImages>();
  // Tabs whose stored picture was looked for this run, over all windows.
  std::set<uint64_t> thumb_attempted;
  // When each tab's picture was last written to disk, over all windows.
  std::map<uint64_t, Instant> thumb_written_at;
  // The threads writing tab pictures to disk.
  WorkerThreads thumbnail_writers;
  // Media and image saves under way.
  MediaSaves saves;

  // Each profile's installed extensions, loaded on first use and kept for
  // the run (profile_extensions.h).
  std::map<std::string, extensions::ExtensionStore, std::less<>> extension_stores;
  // The one store download at a time, while it runs.
  std::optional<StoreInstall> store_install;
  // The notice shown with an extension, by its folder name alone.
  std::map<std::string, std::string, std::less<>> extension_notices;
  // Profiles whose extensions were compared with the engine this run, and
  // how many loads the engine still owes each profile.
  std::set<std::string, std::less<>> engine_seen_profiles;
  std::map<std::string, uint32_t, std::less<>> engine_pending_loads;
  // Starts a store download off the main thread, its result posted through
  // the proxy; false when it could not start. Empty: one of
  // `store_downloads`. Tests put their own here.
  std::function<bool(extensions::StoreDownloadJob)> start_store_download{};
  WorkerThreads store_downloads;
  // Unpacks an extension package off the main thread, the outcome posted
  // through the proxy as ExtUnpacked; false when it could not start. The
  // install's profile stays busy (`store_install`) until then. Empty: one
  // of `extension_unpacks`. Tests put their own here.
  std::function<bool(ExtensionUnpack)> start_extension_unpack{};
  WorkerThreads extension_unpacks;

  bool safe_mode = false;
  std::optional<RecoveryInfo> recovery;
  uint64_t crash_restore_tabs = 0;  // web tabs the recovery offer brings back
  // The restored session's tabs of profiles this run does not list; every
  // session save writes them back.
  tabs::HeldTabs held_tabs;
  std::optional<std::string> whats_new_from;  // the version the what's-new page names
  std::string filter_status = "Bộ lọc tích hợp";
  uint64_t filter_rule_count = 0;
  std::vector<std::string> filter_list_ids;  // the downloaded lists in use
  // Why the last download of each list that failed failed, until one
  // succeeds; the settings page shows it.
  std::map<std::string, std::string, std::less<>> filter_failures;
  bool filter_update_running = false;
  // A filtering change made while a run was going: the one run that
  // follows it, started when the running one's engine arrives.
  std::optional<PendingFilterUpdate> filter_update_pending;
  // Starts a filter run off the main thread, its results posted through
  // the proxy; empty, a thread of its own. Tests put their own here.
  std::function<void(filters::FilterUpdateJob, AppProxy)> start_filter_run{};
  FilterWorker filter_worker;

  // Link cards, for the whole browser: the link the pointer rests on, the
  // recent answers (at most 80), the addresses being fetched (at most 4)
  // and the pictures kept in `images`, oldest first (at most 40).
  std::optional<LinkHover> link_hover;
  LinkCardCache link_card_cache;
  LinkCardFetching link_cards_fetching;
  LinkImageOrder link_image_order;
  // Starts the fetch of a card; false when it could not start. Empty: one
  // of `link_card_workers`. Tests put their own here.
  std::function<bool(const std::string& url, uint64_t tab)> start_link_card_fetch{};
  LinkCardWorkers link_card_workers;
  // The new-tab page's news, and the thread of its one refresh at a time.
  NewsState news{};
  NewsWorker news_worker;
  // Imports from other browsers, any number at a time. Starts the reading
  // of a job off the main thread, its result posted through the proxy;
  // false when it could not start. Empty: one of `import_workers`. Tests
  // put their own here.
  std::function<bool(ImportJob)> start_import_run{};
  WorkerThreads import_workers;
  // Site icons: the fetches of the icons pages declare, the one fetch at a
  // time of icons the browser's pages lack, and the start-up re-sealing.
  // Made at start-up; tests without it fetch nothing.
  std::shared_ptr<IconFetches> icons;
  bool icon_fetch_running = false;
  // Names looked up ahead of a likely visit: when each host was last, and
  // the lookups themselves (at most 4 at a time). The lookup of a host;
  // empty: the system's. Tests put their own here.
  net::WarmedHosts warmed_hosts;
  net::Resolver warm_up_resolver{};
  WorkerThreads host_warm_ups;
  bool win11 = false;  // the chrome page's rounded-corner flag; never set here
  Instant update_due{};
  UpdateState updates;

  std::string risk_label;
  std::optional<Instant> risk_deadline;
  std::vector<Instant> failure_times;

  TickState tick{};
  // The time spent on limited sites, and which views show the limit's cover.
  UsageTracker usage_tracker{};
  bool session_dirty = false;
  Instant save_checked_at{};
  // The stored data whose last write failed (save_notice.h).
  paths::SaveFailures save_failures;
  bool settings_dirty = false;
  bool quit = false;
  bool restart = false;
  bool quitting = false;  // the quit sequence ran; never cleared
  // What plays in tabs and side apps, and the floating mini player; the
  // loop opens the player's window after the event that asked for it.
  MediaState media;
  bool mini_player_requested = false;
  // The executable a restart starts instead of this one (a fresh update).
  std::optional<std::string> update_exe;
  // The side panel, in whichever window hosts it; declared last so its
  // views go before the windows they live in.
  SidePanel side;
};

}  // namespace orvel::win
