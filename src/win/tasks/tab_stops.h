#pragma once

// Stopping a tab's page from the task manager or the hung-page notice, and
// ending a page's process. A stop ends the web process of the tab's view
// through the engine; the tab then shows its page as stopped until it is
// reloaded (or, when asked, loads again at once). A process is ended by
// its id only through the platform, which ends none but the web processes
// the browser started. Main thread only.

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// The stopTab command, in the window that holds the tab. With figures of
// the last 4 s, or none to be had, the page stops now; else it waits for a
// fresh measurement (at most about 2 s, the tick does it then). A tab
// without a view is only woken, and only when `reload` asks for it.
void stop_tab(App& app, uint64_t tab, bool reload);

// Stops the page of a tab of the active window now; it loads again at
// once when `reload` says so.
void stop_tab_page(App& app, uint64_t tab, bool reload);

// Ends the web process of the tab's view in the current window, as a stop
// does, without the log line: the end that follows is the browser's own,
// counts as no crash and reloads only when `reload` says so. False when
// the window has no view for the tab.
bool end_tab_page_process(App& app, uint64_t tab, bool reload);

// The same in whichever window holds the tab, which is active meanwhile;
// nothing when none does.
void stop_tab_page_where_it_is(App& app, uint64_t tab, bool reload);

// The taskEndProcess command: a page renderer of a measurement of the
// last 15 s is ended and left out of the list, and the tabs it drew show
// as stopped until they are loaded again; any other pid is refused.
void end_task_process(App& app, uint32_t pid);

}  // namespace orvel::win
