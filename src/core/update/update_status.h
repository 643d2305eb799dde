#pragma once

// What the browser knows of a newer version, as every view shows it.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/value.h"

namespace orvel::update {

enum class UpdatePhase : uint8_t {
  Idle = 0,
  Checking = 1,
  Available = 2,
  Downloading = 3,
  Ready = 4,
  UpToDate = 5,
  Error = 6,
  Unsupported = 7,
};

// "idle", "checking", "available", "downloading", "ready", "upToDate",
// "error", "unsupported".
std::string_view phase_name(UpdatePhase phase);

struct UpdateStatus {
  UpdatePhase phase = UpdatePhase::Idle;
  std::string current = ORVEL_VERSION;
  std::string version{};
  std::string notes{};
  uint64_t received = 0;
  uint64_t total = 0;
  std::string message{};
  uint64_t checked_at = 0;  // ms since the epoch
  bool manual = false;
  bool operator==(const UpdateStatus&) const = default;
};

// {phase, current, version, notes, received, total, message, checkedAt, manual}.
json::Value update_status_json(const UpdateStatus& status);

}  // namespace orvel::update
