#pragma once

// The application event: everything that happens off the main thread, or in
// a callback that must not touch the browser state, reaches the event loop
// as one of these values.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/filters/list_fetches.h"
#include "core/net/net_error.h"
#include "platform/event_loop.h"

namespace orvel {

// Records of other modules that events carry whole. They are held by
// pointer, so this header stands without those modules.
struct LinkCardData;
namespace update {
struct UpdateStatus;
}
using update::UpdateStatus;
struct ProcessInfo;
struct ContextTarget;
struct EngineMenuEntry;
namespace bookmarks {
struct Bookmark;
}
namespace history {
struct HistoryRow;
}
namespace adblock {
class Engine;
}
namespace news {
struct NewsItem;
}
namespace extensions {
struct StagedExtension;
}
enum class ShortcutAction : uint8_t;

namespace win {

using Bytes = std::vector<uint8_t>;

// One extension as the engine lists it, and the outcome of adding one.
struct ExtensionEntry {
  std::string id{};
  std::string name{};
};
struct ExtensionOutcome {
  std::optional<std::string> id{};  // the engine's id for it
  std::string error{};
};

// Fields of the page context-menu events.
struct ContextMenuData {
  std::string text{};
  std::shared_ptr<const ContextTarget> target{};
  // The web engine's own entries for the point, in its order.
  std::shared_ptr<const std::vector<EngineMenuEntry>> engine{};
  uint64_t tab = 0;
  uint64_t extra = 0;
  uint32_t x = 0, y = 0;
};

struct AppEvent {
  struct ShellIpc {
    std::string text{};
    uint32_t window = 0;
  };
  struct PopupIpc {
    std::string text{};
    uint32_t window = 0;
  };
  struct SideIpc {
    std::string text{};
  };
  struct MiniIpc {
    std::string text{};
  };
  struct ContentIpc {
    std::string url{}, text{};  // `url`: the document that posted the text
    uint64_t tab = 0;
    // Posted by the browser's own helper in its isolated world; no page
    // script can set this.
    bool from_helper = false;
    // The text's share of what its view may have queued, given back when
    // the event goes; none for the browser's own pages.
    std::shared_ptr<void> held{};
  };
  struct NavStarting {
    std::string url{};
    uint64_t tab = 0;
  };
  struct HttpsUpgrade {
    std::string url{};
    uint64_t tab = 0;
  };
  struct HttpsBlocked {
    std::string url{};
    uint64_t tab = 0;
  };
  struct NavCompleted {
    uint64_t tab = 0;
    // The load failed and the browser's page for it shows.
    std::optional<net::NetError> failed{};
  };
  struct SourceChanged {
    std::string url{};
    uint64_t tab = 0;
  };
  struct TitleChanged {
    std::string title{};
    uint64_t tab = 0;
    bool failed = false;  // the title of the browser's page for a failed load
  };
  struct HistoryChanged {
    uint64_t tab = 0;
    bool can_back = false, can_forward = false;
  };
  struct Favicon {
    Bytes image{};
    uint64_t tab = 0;
    // The page that declared the icon; empty: the tab's page, whatever it is.
    std::string page{};
  };
  struct Thumbnail {
    Bytes image{};  // PNG
    uint64_t tab = 0;
  };
  struct LinkCard {
    std::string url{};
    uint64_t tab = 0;
    std::shared_ptr<const LinkCardData> card{};  // none: no preview
  };
  struct Audio {
    uint64_t tab = 0;
    bool playing = false;
  };
  struct ContentRules {
    std::optional<std::string> key{};
    // The JSON of the lists the rules are compiled into, in order.
    std::optional<std::vector<std::string>> rules{};
  };
  struct FindResult {
    uint64_t tab = 0;
    uint32_t count = 0;
  };
  struct Security {
    std::string state{};
    uint64_t tab = 0;
  };
  struct CertError {
    std::string url{};
    uint64_t tab = 0;
    uint32_t code = 0;
  };
  struct Fullscreen {
    uint64_t tab = 0;
    bool on = false;
  };
  struct Zoom {
    uint64_t tab = 0;
    double factor = 1;
  };
  struct OpenInNewTab {
    std::string url{};
    uint64_t tab = 0;
    // The address of the document that asked, as the view had committed
    // it; none while a navigation was pending or when nothing is known.
    std::optional<std::string> initiator{};
    // False: the new tab opens behind the page.
    bool activate = true;
  };
  struct News {
    std::shared_ptr<const std::vector<news::NewsItem>> items{};
  };
  struct IconsFetched {};
  struct ExtListed {
    std::string profile{};
    std::vector<ExtensionEntry> extensions{};
  };
  struct ExtAdded {
    ExtensionOutcome outcome{};
    std::string profile{}, folder{};
  };
  struct ExtPackage {
    std::variant<Bytes, std::string> package{};  // the bytes, or the failure text
    std::string profile{};
  };
  // A package unpacked off the main thread, not yet in place.
  struct ExtUnpacked {
    std::shared_ptr<extensions::StagedExtension> staged{};  // none: it failed with `failure`
    std::string failure{};
    std::string profile{};
    bool from_store = false;  // the store's package, else a file or folder the user chose
  };
  struct Update {
    std::shared_ptr<const UpdateStatus> status{};
    std::optional<std::string> detail{};
  };
  struct DownloadStarted {
    std::string url{}, path{};
    uint64_t tab = 0, id = 0, total = 0;
  };
  struct DownloadProgress {
    uint64_t id = 0;
    int64_t received = 0, total = 0;
  };
  struct DownloadAsk {
    std::string name{};
  };
  // A page's downloads wait for the user's answer whether its site may
  // download several files: tab `tab` is to ask it.
  struct DownloadsHeld {
    uint64_t tab = 0;
    std::string site{};
  };
  struct DownloadState {
    std::string state{}, error{};
    uint64_t id = 0;
    uint32_t reason = 0;
  };
  struct NewWindow {
    // Who sent the address away: the page (a target, `window.open`), or
    // the user's click on one of its links that asks for a new tab behind
    // the page or in front of it. Refused: the view's own gate refused the
    // page's request (the first of a burst); nothing opens, the browser
    // reports it as a blocked pop-up.
    enum class From : uint8_t { Page, ClickBehind, ClickFront, Refused };
    std::string url{};
    uint64_t tab = 0;
    // The document that asked, as for OpenInNewTab.
    std::optional<std::string> initiator{};
    From from = From::Page;
  };
  struct SignInWindow {
    uint64_t tab = 0;
    uint64_t a = 0, b = 0;
    uint32_t c = 0;
  };
  struct SignInClosed {
    uint64_t window = 0;
  };
  struct CloseRequested {
    uint64_t tab = 0;
  };
  struct Crashed {
    uint64_t tab = 0;
  };
  struct ContentFocused {
    uint64_t tab = 0;
  };
  // A shortcut runs in the window of its tab, else in its window, else in
  // the browser window whose native window (or popup window) had the
  // keyboard.
  struct Shortcut {
    std::optional<uint64_t> tab{};
    std::optional<uint32_t> window{};
    ShortcutAction action{};
    uint8_t index = 0;
    std::optional<uint64_t> native_window{};
  };
  struct ExternalOpen {
    std::vector<std::string> args{};
  };
  // A menu item runs in the browser window whose native window (or popup
  // window) had the keyboard; without one, in the newest normal window.
  struct MenuCommand {
    std::string id{};
    std::optional<uint64_t> native_window{};
  };
  struct Memory {
    std::shared_ptr<const std::vector<ProcessInfo>> rows{};
  };
  struct Unresponsive {
    uint64_t tab = 0;
  };
  struct ContextMenu : ContextMenuData {};
  struct ContextMenuProbed : ContextMenuData {};
  struct ImageSaved {
    std::string url{}, path{};
    uint64_t tab = 0, size = 0;
    bool ok = false;
    bool incognito = false;  // the tab's, when the save began
  };
  struct MediaSaving {
    std::string message{};
    uint64_t id = 0, received = 0, total = 0;
    uint8_t status = 0;  // 2 progress, 1 finished, 0 ended without success
  };
  struct Responsive {
    uint64_t tab = 0;
  };
  struct WatchdogActed {
    uint32_t pid = 0;
  };
  struct FilterEngine {
    std::vector<std::string> lists{};
    std::string status{};
    std::shared_ptr<const adblock::Engine> engine{};
    uint64_t rules = 0;
    bool downloaded = false;  // at least one list was stored
    filters::ListFetches fetches{};
  };
  struct FilterStatus {
    std::string status{};
  };
  // An import read: the page that asked, the profile to merge into, the
  // label of the run's folders ("Từ …") and what was read, with what the
  // reading left out on purpose (notes).
  struct ImportFinished {
    std::optional<uint64_t> page{};
    std::string profile{}, folder{};
    std::vector<std::string> errors{};
    std::vector<std::string> notes{};
    std::shared_ptr<std::vector<bookmarks::Bookmark>> bookmarks{};  // none: no bookmarks
    std::shared_ptr<std::vector<history::HistoryRow>> history{};    // none: no history
  };

  // In this order: the index is the variant's number.
  using Value = std::variant<ShellIpc, PopupIpc, SideIpc, MiniIpc, ContentIpc, NavStarting, HttpsUpgrade, HttpsBlocked,
                             NavCompleted, SourceChanged, TitleChanged, HistoryChanged, Favicon, Thumbnail, LinkCard,
                             Audio, ContentRules, FindResult, Security, CertError, Fullscreen, Zoom, OpenInNewTab, News,
                             IconsFetched, ExtListed, ExtAdded, ExtPackage, Update, DownloadStarted, DownloadProgress,
                             DownloadAsk, DownloadState, NewWindow, SignInWindow, SignInClosed, CloseRequested, Crashed,
                             ContentFocused, Shortcut, ExternalOpen, MenuCommand, Memory, Unresponsive, ContextMenu,
                             ContextMenuProbed, ImageSaved, MediaSaving, Responsive, WatchdogActed, FilterEngine,
                             FilterStatus, ImportFinished, ExtUnpacked, DownloadsHeld>;
  static constexpr size_t kVariants = std::variant_size_v<Value>;

  template <class T>
  requires std::is_constructible_v<Value, T&&> AppEvent(T&& v) : value(std::forward<T>(v)) {}

  Value value;
};

using AppProxy = platform::Proxy<AppEvent>;
using AppLoop = platform::EventLoop<AppEvent>;

// The variant's name, as logs and breadcrumbs spell it ("ShellIpc").
std::string_view user_event_name(const AppEvent& event);
// The name of the variant with this number.
std::string_view user_event_name(size_t index);
// The tab the event is about, for the variants that carry one.
std::optional<uint64_t> event_tab(const AppEvent& event);

// Posts one event into the loop from any thread. Fails only once the loop
// has ended; the event is then dropped, and senders carry on.
Status send_app_event(const AppProxy& proxy, AppEvent event);

}  // namespace win
}  // namespace orvel
