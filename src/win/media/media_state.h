#pragma once

// The browser's media state, one record in App: the now-playing model and
// the floating mini player with what was last sent to its page.

#include <memory>
#include <string>

#include "platform/platform.h"
#include "win/media/now_playing.h"

namespace orvel::win {

struct MediaState {
  NowPlayingModel players;
  // The floating window and the view of its page; the view goes first.
  std::unique_ptr<platform::Window> mini_window;
  std::unique_ptr<platform::WebView> mini_view;
  bool mini_ready = false;  // the page said it is ready
  // The last message sent to the page, its clock left out; empty after an
  // opening, a close or a "ready", so the next message goes out whole.
  std::string mini_pushed;
};

}  // namespace orvel::win
