#pragma once

// Messages of a window's own pages, from their text to the command they
// ask for: the chrome page and the popup layer. (The browser's pages shown
// in tabs speak through the tab's messages, which refuse what belongs to
// these two.)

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
using UiSender = std::variant<FromChrome, FromPopup>;

enum class UiMessageOutcome {
  Handled,     // run, or refused as malformed (and logged)
  WindowGone,  // the sending window closed: nothing ran, nothing follows
};

// Makes the sender's window the active one, decodes the text as a command
// and runs it.
UiMessageOutcome run_ui_message(App& app, CommandServices& services, std::string_view text, const UiSender& sender);

}  // namespace orvel::win
