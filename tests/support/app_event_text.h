/*
 * Collects the events that views post and renders each as one line of text. A view posts through a
 * proxy on the sink's channel, and take() drains that channel and passes each event to event_text.
 * The text depends on which fields the event's type has, checked at compile time, so the order of
 * those checks is the order of words that expected strings must follow.
 */
#pragma once

// Application events as short texts, for tests that compare what a view
// posted: the variant's name, its tab, then its other plain fields.

#include <fmt/format.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/event_loop.h"
#include "win/mod/app_event.h"

namespace orvel::testing {

inline std::string event_text(const win::AppEvent& event) {
  std::string out(win::user_event_name(event));
  std::visit(
      [&out](const auto& e) {
        // The two conditions are nested because e.tab may be named only once it is known to exist.
        // A tab of a type other than uint64_t is left out of the text.
        if constexpr (requires { e.tab; })
          if constexpr (std::is_same_v<std::remove_cvref_t<decltype(e.tab)>, uint64_t>)
            out += fmt::format(" {}", e.tab);
        if constexpr (requires { e.url; }) out += " " + e.url;
        // A missing initiator is spelled out, so it reads differently from an empty one.
        if constexpr (requires { e.initiator; }) out += " from " + e.initiator.value_or("(unknown)");
        if constexpr (requires { e.title; }) out += " " + e.title;
        if constexpr (requires { e.text; }) out += " " + e.text;
        // A type with can_back must also have can_forward, or this does not compile.
        if constexpr (requires { e.can_back; }) out += fmt::format(" {} {}", e.can_back, e.can_forward);
        if constexpr (requires { e.playing; }) out += fmt::format(" {}", e.playing);
        if constexpr (requires { e.on; }) out += fmt::format(" {}", e.on);
        if constexpr (requires { e.code; }) out += fmt::format(" {}", e.code);
        if constexpr (requires { e.count; }) out += fmt::format(" {}", e.count);
        if constexpr (requires { e.factor; }) out += fmt::format(" {}", e.factor);
        if constexpr (requires { e.state; }) out += " " + e.state;
        // Only the size is shown, which keeps raw picture bytes out of the text.
        if constexpr (requires { e.image; }) out += fmt::format(" {} bytes", e.image.size());
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(e)>, win::AppEvent::NewWindow>) {
          using From = win::AppEvent::NewWindow::From;
          if (e.from == From::ClickFront) out += " (click, front)";
          if (e.from == From::ClickBehind) out += " (click, behind)";
          if (e.from == From::Refused) out += " (refused)";
        }
        // Flags of this kind add a word only when set, so the ordinary case keeps its short text.
        if constexpr (requires { e.failed; })
          if (e.failed) out += " (failed)";
        if constexpr (requires { e.from_helper; })
          if (e.from_helper) out += " (helper)";
      },
      event.value);
  return out;
}

// A queue that takes the views' events in place of the loop's.
class EventSink {
 public:
  // Proxies from one sink share its channel, so take() returns their events in one sequence.
  win::AppProxy proxy() const { return win::AppProxy(channel_); }

  // What was posted since the last call, as texts, in order.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    while (auto event = channel_->pop()) out.push_back(event_text(*event));
    return out;
  }

 private:
  // The callback does nothing: events simply stay queued until take() pops them.
  std::shared_ptr<platform::Channel<win::AppEvent>> channel_ =
      std::make_shared<platform::Channel<win::AppEvent>>([] {});
};

}  // namespace orvel::testing
