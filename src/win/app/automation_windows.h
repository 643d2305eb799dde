#pragma once

// WebDriver sessions of the tests, over the real engine. "--automation"
// lets them drive the browser's own views: a session's first window is the
// active window's chrome page, each later one a bare view of the browser's
// pages in a window of its own (its start scripts, no message channel: a
// test stubs `window.ipc` and feeds states to the page itself).
// "--automation=profile:<id>" lets them drive that profile's tabs: the
// first window is the active tab, each later one a new tab. Closing a
// session's window closes the window or tab it shows.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "win/app/app.h"
#include "win/launch.h"

namespace orvel::win {

// Lets the engine be driven as the "--automation" options ask, before any
// view is built. The engine drives one store per process: every option
// after the first well-formed one, and every malformed one, is refused
// with a warning.
void allow_automation(platform::Platform& platform, const std::vector<std::string>& options);

// Answers the sessions from the browser's state while it lives; the first
// well-formed option of `options` names what it drives, none answers
// nothing.
class AutomationWindows {
 public:
  AutomationWindows(App& app, const std::vector<std::string>& options);
  ~AutomationWindows();
  AutomationWindows(const AutomationWindows&) = delete;
  AutomationWindows& operator=(const AutomationWindows&) = delete;

 private:
  struct Bare {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::WebView> view;
  };

  platform::WebView* open(bool first);
  platform::WebView* open_bare();
  platform::WebView* open_tab_view(bool first);
  void close(platform::WebView& view);

  App& app_;
  std::optional<AutomationTarget> target_;
  std::vector<Bare> bare_;
};

}  // namespace orvel::win
