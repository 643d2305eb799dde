/*
 * Names events for logs, finds the tab an event concerns and posts events into the loop. Names go
 * by the variant's index, while the tab is found at compile time from each type's fields.
 */
#include "win/mod/app_event.h"

#include <array>
#include <type_traits>

namespace orvel::win {

namespace {

// Must keep the order of AppEvent::Value, as the index is the only tie. A surplus name fails to
// compile, but a missing one leaves an empty name at the end.
constexpr std::array<std::string_view, AppEvent::kVariants> kNames = {
    "ShellIpc",         "PopupIpc",
    "SideIpc",          "MiniIpc",
    "ContentIpc",       "NavStarting",
    "HttpsUpgrade",     "HttpsBlocked",
    "NavCompleted",     "SourceChanged",
    "TitleChanged",     "HistoryChanged",
    "Favicon",          "Thumbnail",
    "LinkCard",         "Audio",
    "ContentRules",     "FindResult",
    "Security",         "CertError",
    "Fullscreen",       "Zoom",
    "OpenInNewTab",     "News",
    "IconsFetched",     "ExtListed",
    "ExtAdded",         "ExtPackage",
    "Update",           "DownloadStarted",
    "DownloadProgress", "DownloadAsk",
    "DownloadState",    "NewWindow",
    "SignInWindow",     "SignInClosed",
    "CloseRequested",   "Crashed",
    "ContentFocused",   "Shortcut",
    "ExternalOpen",     "MenuCommand",
    "Memory",           "Unresponsive",
    "ContextMenu",      "ContextMenuProbed",
    "ImageSaved",       "MediaSaving",
    "Responsive",       "WatchdogActed",
    "FilterEngine",     "FilterStatus",
    "ImportFinished",   "ExtUnpacked",
    "DownloadsHeld",
};

// Satisfied by a member called `tab`, inherited ones included, so ContextMenu counts while
// ImportFinished, with its `page`, doesn't.
template <class T>
concept HasTab = requires(const T& t) {
  t.tab;
};

}  // namespace

std::string_view user_event_name(size_t index) {
  // An index past the table gives an empty name instead of reading beyond it.
  return index < kNames.size() ? kNames[index] : std::string_view();
}

std::string_view user_event_name(const AppEvent& event) {
  return user_event_name(event.value.index());
}

std::optional<uint64_t> event_tab(const AppEvent& event) {
  return std::visit(
      [](const auto& e) -> std::optional<uint64_t> {
        // Has to be `if constexpr`: a plain `if` would still compile `e.tab` for types without
        // that field.
        if constexpr (HasTab<std::decay_t<decltype(e)>>) {
          return e.tab;  // a plain id, or Shortcut's optional one
        } else {
          return std::nullopt;
        }
      },
      event.value);
}

Status send_app_event(const AppProxy& proxy, AppEvent event) {
  if (!proxy.send(std::move(event))) return fail("the event loop has ended");
  return {};
}

}  // namespace orvel::win
