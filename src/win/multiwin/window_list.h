#pragma once

// Finding windows and tabs wherever they are, and making a window the
// active one. Switching is pure bookkeeping: nothing is shown, hidden or
// sent to a page.

#include <cstdint>
#include <functional>
#include <optional>

#include "win/app/app.h"

namespace orvel::win {

// Makes window `id` the active one; false when no window has that id.
bool switch_to_window(App& app, uint32_t id);

// Runs `act` with each window active in turn, the active one first; the
// window active before is active again afterwards.
void for_each_window(App& app, const std::function<void()>& act);

// The window that receives what belongs to no particular window: the most
// recently focused normal window that still exists.
uint32_t newest_normal_window(const App& app);

// The window whose tab store holds `tab`.
std::optional<uint32_t> window_of_tab(const App& app, uint64_t tab);

// The tab's record in the active window, else in the first other window
// that holds it; null for an unknown tab.
const tabs::Tab* tab_anywhere(const App& app, uint64_t tab);

// The tab's live view in whatever window it is; none for a sleeping or
// unknown tab.
TabView* find_tab(App& app, uint64_t tab);

// Records that window `id` was focused; only normal windows are kept.
void note_window_focus(App& app, uint32_t id);

// The browser window whose native window, or popup window, is `native`.
std::optional<uint32_t> window_of_native(const App& app, uint64_t native);

// Whether a normal window is parked beside the active one.
bool parked_normal_window(const App& app);

// The record of window `id`, active or parked.
const WindowRecord* window_record(const App& app, uint32_t id);

}  // namespace orvel::win
