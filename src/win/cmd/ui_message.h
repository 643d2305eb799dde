#pragma once

// Messages of the browser's own pages, from their text to the command they
// ask for: the chrome page and the popup layer of a window, and the
// internal pages shown in tabs.

#include <cstdint>
#include <string_view>
#include <variant>

#include "win/app/app.h"
#include "win/cmd/command_env.h"

namespace orvel::win {

// The chrome page of window `window`.
struct FromChrome {
  uint32_t window = 0;
};
// The popup layer of window `window`.
struct FromPopup {
  uint32_t window = 0;
};
// The page of tab `tab`, whose committed document is at `url`.
struct FromPage {
  uint64_t tab = 0;
  std::string_view url;
};
using UiSender = std::variant<FromChrome, FromPopup, FromPage>;

enum class UiMessageOutcome {
  Handled,      // run, or refused as malformed (and logged) or not for this sender
  WindowGone,   // the sending window closed: nothing ran, nothing follows
  NotInternal,  // the page is not one of the browser's own: a page-script message
};

// Makes the sender's window the active one, decodes the text as a command
// and runs it. An internal page may not send the commands that belong to
// the chrome page and the popup layer; those are dropped unrun.
UiMessageOutcome run_ui_message(App& app, CommandServices& services, std::string_view text, const UiSender& sender);

}  // namespace orvel::win
