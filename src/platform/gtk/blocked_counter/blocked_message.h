#pragma once

// What the web process's counter of blocked requests tells a view: a user
// message of this name whose parameter (a "u") is how many requests the
// page's content rules refused since the previous message.

namespace orvel::platform::gtk {

inline constexpr const char* kBlockedMessage = "orvel-blocked";

// The engine announces every request its content rules refuse with an
// informational console message beginning thus, and says nothing of it
// anywhere else: no resource of the view, no request of the page.
inline constexpr const char* kBlockedConsolePrefix = "Content blocker prevented frame displaying ";

}  // namespace orvel::platform::gtk
