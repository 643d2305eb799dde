#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/json/codec.h"
#include "core/json/record.h"

namespace orvel::runstate {

// How the previous run ended, kept in run-state.json (plain, compact JSON,
// written in place).
struct RunState {
  bool running = false;       // from start until a clean exit; still true after a crash
  std::uint64_t started = 0;  // ms since the Unix epoch at which the run began
  std::string version;        // the version that wrote the file
  std::string risk;           // the risky operation under way, empty when none
  std::uint32_t unclean = 0;  // unclean exits counted in a row

  bool operator==(const RunState&) const = default;
};

const json::Record<RunState>& json_record(json::Tag<RunState>);

// What mark_started found of the previous run.
struct PreviousRun {
  bool was_running = false;   // it did not exit cleanly
  std::string risk;           // its risk label (empty unless was_running)
  std::uint64_t started = 0;  // its start time as stored
  std::uint32_t unclean = 0;  // the new count of unclean exits (0 unless was_running)

  bool operator==(const PreviousRun&) const = default;
};

// The stored record; the default when the file is missing, unreadable or
// undecodable (nothing is logged and the file stays).
RunState read_run_state(const std::filesystem::path& path);

// Writes the record over the file, creating missing folders; failures are
// ignored, the next write proceeds as usual.
void write_run_state(const std::filesystem::path& path, const RunState& state);

// Records the start of this run and reports how the previous one ended. An
// unclean exit during a labelled risky operation is not counted: its label
// is handed on instead.
PreviousRun mark_started(const std::filesystem::path& path, std::uint64_t now_ms, const std::string& version);

void mark_clean_exit(const std::filesystem::path& path);

// Sets the unclean count back to 0 once the run has proved stable.
void reset_unclean(const std::filesystem::path& path);

// Stores the label of the risky operation that starts (empty: it ended).
void set_risk(const std::filesystem::path& path, const std::string& label);

}  // namespace orvel::runstate
