#pragma once

// Stopping a tab's page from the task manager or the hung-page notice, and
// ending a page's process. A stop ends the web process of the tab's live
// page through the engine and drops its view: the tab keeps its address
// and sleeps, costing no memory, until it is woken like any sleeping tab
// (or, when asked, at once). A process is ended by its id only through the
// platform, which ends none but the web processes the browser started.
// Main thread only.

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// The stopTab command, in the window that holds the tab. With figures of
// the last 4 s, or none to be had, the page stops now; else it waits for a
// fresh measurement (at most about 2 s, the tick does it then). A tab
// without a view is only woken, and only when `reload` asks for it.
void stop_tab(App& app, uint64_t tab, bool reload);

// Stops the page of a tab of the active window now and puts the tab to
// sleep; it wakes at once when `reload` says so, and always when it is on
// screen (the active tab or a shown split pane), which would be left blank.
void stop_tab_page(App& app, uint64_t tab, bool reload);

// The same in whichever window holds the tab, which is active meanwhile;
// nothing when none does.
void stop_tab_page_where_it_is(App& app, uint64_t tab, bool reload);

// The taskEndProcess command: a page renderer of a measurement of the
// last 15 s is ended and left out of the list, and the tabs it drew show
// as stopped until they are loaded again; any other pid is refused.
void end_task_process(App& app, uint32_t pid);

}  // namespace orvel::win
