#pragma once

// Starting an import of another browser's profile on a worker thread, and
// what the page that asked is told when it ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.h"
#include "win/app/app.h"
#include "win/app/import_job.h"

namespace orvel::win {

// The name a source id's runs are labelled with; "Trình duyệt khác" for
// any id not known (ids compare exactly).
std::string_view import_display_name(std::string_view id);

// Firefox for the id "firefox", the Chromium family for every other.
imports::ImportEngine import_engine_for(std::string_view id);

ImportJob make_import_job(std::string_view id, std::string_view folder, bool bookmarks, bool history,
                          std::string profile, std::optional<uint64_t> page);

// Whether `path` is a profile a fresh scan finds for the browser `id`. A
// page (or a remembered source) naming anything else is not read.
bool is_import_source(std::string_view id, std::string_view path);

// Starts the job's worker, which reads and posts one `ImportFinished`.
// When no thread can be made, the page that asked gets its answer with
// the failure at once.
void start_import(App& app, ImportJob job);

// What a job reads, as the event that carries it to the main thread.
AppEvent::ImportFinished read_import(const ImportJob& job);

// The worker's body: reads the profile and posts what it read.
void run_import_worker(const ImportJob& job, const AppProxy& proxy);

// {"type":"importDone","result":{"bookmarks":…,"bookmarksPresent":…,
// "history":…,"errors":[…],"notes":[…]}}; bookmarksPresent counts the
// bookmarks left out as already in the profile, so that a run adding
// nothing reads as such; notes tell what the reading left out on purpose
// (folders met again, what lay past the run's limits), which is no error.
json::Value import_done_message(uint64_t bookmarks, uint64_t history, const std::vector<std::string>& errors,
                                uint64_t bookmarks_present = 0, const std::vector<std::string>& notes = {});

}  // namespace orvel::win
