#pragma once

// The update status the browser keeps for the run, beside the due time
// and the in-flight and success marks of the tick (App::update_due,
// TickState), and what a check is started with.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/update/release_values.h"
#include "core/update/update_check.h"
#include "core/update/update_status.h"
#include "win/app/worker_threads.h"

namespace orvel::win {

struct UpdateState {
  update::UpdateStatus status{};
  uint32_t failures = 0;        // checks that failed since the last success
  std::string snoozed_version;  // the announcement the user put off
  // The key manifests must be signed with and the authority trusted beside
  // the system's: the release values, unless a test build was handed its own.
  std::string public_key{update::kReleaseKey};
  std::optional<std::filesystem::path> extra_ca{};
  // Starts a check off the main thread; false when it could not start.
  // Empty: one of `threads`, reporting through the proxy. Tests put their
  // own here.
  std::function<bool(update::UpdateCheckJob)> start_check{};
  // The wall clock in ms since the epoch; empty: the system's.
  std::function<int64_t()> wall_ms{};
  WorkerThreads threads;
};

}  // namespace orvel::win
