#pragma once

// The popup layer's state as the rest of the window sees it: whether a
// popup is open, of which kind and since when (the tab it is about is the
// window's `popup_tab`). The popup layer itself fills it; the window's events, the tick and the page events
// close it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace orvel::win {

struct App;

struct PopupState {
  std::string kind;                            // "menu", "preview", "context" …
  std::optional<platform::Instant> opened_at;  // unknown when the layer did not say
};

// Closes the active window's popup, when one is open.
void close_popup(App& app);
// The same, logging "đóng popup {kind}: {reason}" when one was open.
void close_popup_logged(App& app, std::string_view reason);

// The active window lost the keyboard focus to one of its own windows or
// to another application: a peek window, or a window with an open popup,
// checks a moment later whether it got the focus back.
void on_window_timer(App& app);

}  // namespace orvel::win
