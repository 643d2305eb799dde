#pragma once

// The side panel's record: one per application, whichever window hosts it.
// The header page and every app view that was opened once live in the
// host window's native window; app views keep running hidden until they
// are unloaded.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "win/content/content_view.h"

namespace orvel::win {

// Ids of app views start here; tab ids always stay below.
inline constexpr uint64_t kFirstSideViewId = uint64_t{1} << 48;

// One app's web view and what its page last reported.
struct SideView {
  ContentView view{};
  std::string title{};  // at most 300 characters
  std::string url{};    // the app's address at first, then every address the view reports
  uint64_t view_id = 0;
  uint32_t favicon = 0;  // 0: no icon known; counts up with every new icon, skipping 0
  bool loading = true;
  bool audible = false;
  bool crashed = false;
  bool hung = false;
  bool muted = false;
};

struct SidePanel {
  std::optional<std::string> open;  // the app shown; none: the panel is closed
  uint32_t host_window = 0;         // the window whose native window holds the views
  std::unique_ptr<platform::WebView> header;
  bool header_ready = false;
  std::string last_sent;  // the state text the header page received last
  std::map<std::string, SideView, std::less<>> views;
  uint64_t view_count = 0;  // app views created in this run
  bool focused = false;     // the open app's view had the keyboard after any tab's page
  bool dragging = false;    // the grip is being dragged
  double drag_x = 0, drag_width = 0;
  std::optional<platform::Instant> last_press;
  double cursor_x = 0, cursor_y = 0;
  bool resize_cursor = false;
};

}  // namespace orvel::win
