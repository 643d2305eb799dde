#pragma once

// The update check's life on the main thread: when one is due, starting
// it, taking its reports, and the user's answers to an announcement.

#include <memory>
#include <optional>
#include <string>

#include "core/json/value.h"
#include "win/app/app.h"

namespace orvel::win {

// No check in flight, the due time passed, and either no check of this
// run has succeeded yet or six hours have gone by since the last success
// (`now_ms`: wall clock; a clock that went back counts as no time).
bool update_check_due(const App& app, Instant now, int64_t now_ms);

// Starts a check now unless one is in flight; the next is due in an hour
// at the latest. A thread that cannot start counts as a failed check.
void check_update(App& app, bool manual);

// Takes a report of the running check: ends it, keeps an announcement
// through later failures, schedules the retry, and tells the pages.
void on_update(App& app, std::shared_ptr<const update::UpdateStatus> status, std::optional<std::string> restart);

// Whether the announced version is the one the user put off.
bool update_snoozed(const App& app);

// {type: "update", update, autoUpdate} for the browser's own pages.
json::Value update_message(const App& app);

}  // namespace orvel::win
