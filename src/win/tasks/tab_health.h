#pragma once

// Tabs whose page crashed or stopped answering. A crashed page loads again
// by itself unless it keeps crashing; a hung one is marked, the user told
// once in a while, and the task manager offers to stop it. The events run
// in the window that holds their tab; a tab elsewhere is left alone. Main
// thread only.

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// The tab's page process has ended.
void on_crashed(App& app, uint64_t tab);
// The tab's page stopped answering.
void on_unresponsive(App& app, uint64_t tab);
// The tab's page answered (a probe, a message of its own, a finished load).
void on_responsive(App& app, uint64_t tab);
// The tab's page did something of its own (a message, a finished load): it
// answers, and is watched closely for a while.
void on_page_life(App& app, uint64_t tab);
// A page process was ended because the window stopped answering: the
// crash of its tabs that follows is expected and reloads nothing.
void on_watchdog_acted(App& app, uint32_t pid);

// The tab has closed: none of its records of the task manager and of the
// crash and hang handling stays.
void forget_tab_tasks(App& app, uint64_t tab);

}  // namespace orvel::win
