#pragma once

// Measuring the browser's processes for the task manager: requests, their
// throttle, and what a measurement's answer (the Memory event) changes.
// A measurement reads the platform's figures and answers at once. Main
// thread only.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/tasks/process_info.h"
#include "win/app/app.h"

namespace orvel::win {

// How old figures may be for each asker.
inline constexpr std::chrono::milliseconds kTasksPageReadyAge{300};
inline constexpr std::chrono::milliseconds kTasksRequestAge{900};
inline constexpr std::chrono::seconds kUnresponsiveAge{1};
inline constexpr std::chrono::seconds kPreviewCardAge{3};

// True when a measurement is under way or this call started one; false
// when figures younger than `max_age` exist, or measuring is not allowed
// (the setting is off, or safe mode).
bool request_measurement(App& app, std::chrono::nanoseconds max_age);

// A task-manager page (`page`: its tab), or the browser itself, wants the
// rows: a fresh measurement answers every page; without one the message
// goes at once to that page, else to all of them.
void request_tasks(App& app, std::optional<uint64_t> page);

// The answer of a measurement: the CPU figures, each tab's memory and
// renderer, the stops that waited for it, the preview card and the pages.
void on_memory(App& app, const std::vector<ProcessInfo>& processes);

}  // namespace orvel::win
