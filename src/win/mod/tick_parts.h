#pragma once

// The tick's duties, one group per file; tick() calls them in order.

#include <string_view>

#include "win/app/app.h"
#include "win/app/tick_deadline.h"
#include "win/mod/tick_services.h"

namespace orvel::win {

inline constexpr std::string_view kTickLabel = "việc định kỳ: tick";
inline constexpr std::string_view kPushLabel = "việc định kỳ: gửi trạng thái cho giao diện";

// Whether the active window's main or popup window is the key window.
bool foreground_window_index(const App& app);
// Logs "Orvel bận …" when the work since `since` took 250 ms or more.
void report_busy(const App& app, Instant since, std::string_view label);

// Global duties.
void poll_downloads(App& app, TickDownloads& downloads);
// When the download duties (the poll, the pages' refresh, the list's
// save) next fall due.
void offer_downloads_due(App& app, TickDownloads& downloads, NextDue& due);

// The active window's own duties, once its deadline has come; they end by
// setting the next deadline.
void run_window_duties(App& app, TickServices& services);
// Part of the window duties: tab stops, the watchdog record, history and
// the side panel's preload.
void run_upkeep(App& app, TickUpkeep& upkeep);
// Part of the window duties: captures, hiding views, sleeping tabs.
void run_capture_duties(App& app, TickUpkeep& upkeep);
void hide_due_views(App& app);
void sleep_idle_tabs(App& app);
// When the duties of the two groups above next fall due.
void offer_upkeep_due(const App& app, NextDue& due);
void offer_views_due(const App& app, NextDue& due);

// On every call, for every window.
void check_context_menu(App& app);
void count_privacy(App& app, bool counters_marked);
void push_ui_state(App& app);

}  // namespace orvel::win
