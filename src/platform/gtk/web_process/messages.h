#pragma once

// The user messages the browser's module in the web processes sends a
// page's view.

namespace orvel::platform::gtk {

// Sent once when the page is made; its parameter (a "u") is the web
// process's id.
inline constexpr const char* kWebProcessMessage = "orvel-web-process";

// Its parameter (a "u") is how many requests the page's content rules
// refused since the previous one.
inline constexpr const char* kBlockedMessage = "orvel-blocked";

// Asked of a page by its view, without parameters; the page's process
// replies with the same name once its main thread is free to.
inline constexpr const char* kAliveMessage = "orvel-alive";

// The engine announces every request its content rules refuse with an
// informational console message beginning thus, and says nothing of it
// anywhere else: no resource of the view, no request of the page.
inline constexpr const char* kBlockedConsolePrefix = "Content blocker prevented frame displaying ";

}  // namespace orvel::platform::gtk
