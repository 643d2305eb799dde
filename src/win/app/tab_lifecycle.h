#pragma once

// What the user sees of the tab model in the active window: a tab gets its
// web view when it is opened or first shown, the right view is in front
// when a tab is activated, sleeping tabs lose their view, a closed tab
// leaves nothing behind and can be reopened, and launch arguments become
// tabs. Every operation works on the active window; main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/app/app.h"

namespace orvel::win {

// Opens a tab and returns its id, also when activation failed and the tab
// was dropped again. With `back`, the tab returns to where a closed one
// stood (in its window: position, pin and group still there; its space
// when the profile still has it) and its view takes over the closed page's
// back and forward list.
uint64_t open_tab(App& app, std::optional<std::string> url, std::optional<std::string> profile, bool incognito,
                  std::optional<uint64_t> opener, bool activate, const TabReturn* back = nullptr);
void close_tab(App& app, uint64_t tab);
// Puts a closing tab of the active window on the reopen stack, which keeps
// the newest 25, with where it stood and its page's history; private, empty
// and new-tab pages are not kept.
void remember_closed_tab(App& app, const tabs::Tab& tab);
// Takes the newest entry of the reopen stack and opens it again, in its
// own window when that is still open; an empty stack does nothing.
void reopen_closed_tab(App& app);

// Forgets the profile's closed tabs: they are part of its browsing data.
void drop_closed_tabs_of_profile(App& app, std::string_view profile);
void activate_tab(App& app, uint64_t tab);
// Gives the tab its web view when it has none, starting from `history`
// (a back and forward list) when given; false when the tab is not in the
// active window or the view could not be built.
bool ensure_tab_view(App& app, uint64_t tab, const platform::Bytes& history = {});
void navigate_tab(App& app, const std::string& url);
// `page` may carry a "#" fragment ("settings#import").
void open_internal_page(App& app, std::string_view page);
void sleep_tab(App& app, uint64_t tab);
// Drops the tab's view, unguarded, and lets the tab sleep on `shown`: the
// address its view last showed, read while the view's process still ran.
void drop_view_to_sleep(App& app, uint64_t tab, const std::string& shown);
// Marks risky work in the run state until `ms` from now.
void mark_doing(App& app, std::string_view label, uint32_t ms);
void note_tab_activity(App& app, uint64_t tab, uint32_t delay_ms);
void open_launch_args(App& app, const std::vector<std::string>& args, bool at_startup);
// Whether a start with these arguments opens a tab of its own (an address,
// a private tab or the import page) in front of the first one.
bool launch_opens_tab(const std::vector<std::string>& args, std::string_view engine);
// A new-tab tab behind the active one whose page is built only when it is
// first shown.
uint64_t open_waiting_tab(App& app);
// Links handed over by other programs that open in small windows instead.
std::optional<std::vector<std::string>> small_window_urls(const App& app, const std::vector<std::string>& args);

}  // namespace orvel::win
