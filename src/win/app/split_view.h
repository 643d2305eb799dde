#pragma once

// Starting, changing and ending the split of the active window: two tabs of
// one profile key side by side with a divider between them. Every request
// whose conditions fail does nothing; each change relayouts the window and
// marks its state changed, and the session when the pair or the divider
// changed for good.

#include <cstdint>
#include <optional>
#include <string>

#include "win/app/app.h"

namespace orvel::win {

// The active tab on the left, `tab` on the right, which becomes active.
void start_split(App& app, uint64_t tab);

// While `dragged` is dragged over the page: offers it beside the active tab
// (or, when it is the active tab, beside its newest sibling) on `side`
// ("left", else right); no side clears the offer.
void offer_split_on_drag(App& app, uint64_t dragged, const std::optional<std::string>& side);

// `dragged` was dropped on the page: the offer made for it becomes the split.
void start_split_by_drag(App& app, uint64_t dragged);

// Opens `url` beside `tab` (a tab of the active window) with `tab` as its
// opener; the new tab becomes active. With split view off it is an
// ordinary tab in the foreground; a pair refused leaves it in the
// background, with a warning.
void split_with_link(App& app, uint64_t tab, const std::string& url);

// A new-tab page beside the active tab, which it then becomes.
void split_with_new_tab(App& app);

void end_split(App& app);

// The page of `tab` took the keyboard: when it and the active tab are the
// two panes, it becomes the active one (no relayout: both are on screen).
// True when it did.
bool focus_split_pane(App& app, uint64_t tab);

// Exchanges the panes; the divider stays where it is on screen.
void swap_split_panes(App& app);

// The divider set from a drag of the chrome page to `x` window points;
// `done` ends the drag.
void drag_split_divider(App& app, bool done, double x);

// Stores the divider for a pointer at `x` window points and relayouts;
// false when there is no split or `x` gives no position.
bool set_divider_from_x(App& app, double x);

}  // namespace orvel::win
