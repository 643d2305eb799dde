#pragma once

// The popup layer's state as the rest of the window sees it: whether a
// popup is open, of which kind, what it shows and where it belongs, and
// whether its window is on screen (the tab it is about is the window's
// `popup_tab`). The popup layer fills it; the window's events, the tick and
// the page events close it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/ipc/records.h"
#include "core/json/value.h"
#include "platform/platform.h"

namespace orvel::win {

struct App;

struct PopupState {
  std::string kind;                           // "menu", "preview", "context" …
  std::optional<platform::Instant> shown_at;  // none until the window was placed and shown
  std::string placement{};                    // "below", "below-end", "right" …; empty places like "below"
  ipc::Rect anchor{};                         // in CSS pixels of the chrome page
  json::Value data{};                         // the payload last rendered or updated
  bool focus = false;                         // the popup window takes the keyboard when shown
};

// The natural size a popup page reported, in its CSS pixels.
struct PopupPageSize {
  double w = 0, h = 0;
  bool operator==(const PopupPageSize&) const = default;
};

// Closes the active window's popup, when one is open, and tells the chrome
// page. A popup on screen fades out for a moment when motion is on.
void close_popup(App& app);
// Takes the popup window off the screen and empties its page: at once, or
// when a fade-out ends.
void hide_popup_window(App& app);
// The same as close_popup, logging "đóng popup {kind}: {reason}" when one was open.
void close_popup_logged(App& app, std::string_view reason);

// The active window lost the keyboard focus to one of its own windows or
// to another application: a peek window, or a window with an open popup,
// checks a moment later whether it got the focus back.
void on_window_timer(App& app);

}  // namespace orvel::win
