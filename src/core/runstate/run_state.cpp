/*
 * Keeps a small record of the current run on disk, so that the next start can tell whether the
 * last run ended cleanly. Nothing is cached: each change reads the file, alters the record and
 * writes it back whole. mark_started has to come first in a run, because it reports the stored
 * label and count and then overwrites them; a set_risk before it would replace the label it should
 * report.
 */
#include "core/runstate/run_state.h"

#include "core/json/json.h"
#include "core/paths/paths.h"
#include "core/vault/file_io.h"

namespace orvel::runstate {
namespace {

constexpr json::Field<RunState> fields[] = {
    json::defaulted<&RunState::running>("running"), json::defaulted<&RunState::started>("started"),
    json::defaulted<&RunState::version>("version"), json::defaulted<&RunState::risk>("risk"),
    json::defaulted<&RunState::unclean>("unclean"),
};
constexpr json::Record<RunState> record{"struct RunState", fields};

}  // namespace

const json::Record<RunState>& json_record(json::Tag<RunState>) {
  return record;
}

RunState read_run_state(const std::filesystem::path& path) {
  vault::ReadResult read = vault::read_file(path);
  if (!read.ok()) return {};
  return json::from_text<RunState>(read.value()).value_or(RunState{});
}

void write_run_state(const std::filesystem::path& path, const RunState& state) {
  (void)vault::write_in_place(path, json::to_text(state, json::Layout::Compact));
}

PreviousRun mark_started(const std::filesystem::path& path, std::uint64_t now_ms, const std::string& version) {
  const RunState prev = read_run_state(path);
  // The count saturates: wrapping to 0 would end safe mode for a browser
  // that keeps crashing.
  const bool counted = prev.risk.empty() && prev.unclean != UINT32_MAX;
  // With 2 stored, a crash without a label gives 3; a crash under a label leaves 2.
  const std::uint32_t count = counted ? prev.unclean + 1 : prev.unclean;
  // A clean previous run restarts the count at 0. The old record is still held in prev for the
  // report below.
  write_run_state(path, {true, now_ms, version, "", prev.running ? count : 0});
  if (prev.running) return {true, prev.risk, prev.started, count};
  return {false, "", prev.started, 0};
}

void mark_clean_exit(const std::filesystem::path& path) {
  RunState state = read_run_state(path);
  state.running = false;
  // The start time and version stay, so the next mark_started can still report when this run
  // began.
  state.risk.clear();
  state.unclean = 0;
  write_run_state(path, state);
}

void reset_unclean(const std::filesystem::path& path) {
  RunState state = read_run_state(path);
  if (state.unclean == 0) return;
  state.unclean = 0;
  write_run_state(path, state);
}

void set_risk(const std::filesystem::path& path, const std::string& label) {
  RunState state = read_run_state(path);
  if (state.risk == label) return;
  state.risk = label;
  write_run_state(path, state);
}

}  // namespace orvel::runstate
