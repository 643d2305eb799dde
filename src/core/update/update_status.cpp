/*
 * Turns an update status into the phase names and the JSON object that views read.
 */
#include "core/update/update_status.h"

#include <nlohmann/json.hpp>

namespace orvel::update {

std::string_view phase_name(UpdatePhase phase) {
  // There is no default label, so a compiler that warns about unhandled enum values can point out
  // a new phase. Idle, and a value outside the enum, end at "idle".
  switch (phase) {
    case UpdatePhase::Checking: return "checking";
    case UpdatePhase::Available: return "available";
    case UpdatePhase::Downloading: return "downloading";
    case UpdatePhase::Ready: return "ready";
    case UpdatePhase::UpToDate: return "upToDate";
    case UpdatePhase::Error: return "error";
    case UpdatePhase::Unsupported: return "unsupported";
    case UpdatePhase::Idle: break;
  }
  return "idle";
}

json::Value update_status_json(const UpdateStatus& status) {
  // Every inner list is a pair that begins with a string, which is why nlohmann builds an object;
  // one entry of another shape would turn the whole value into an array.
  return {{"phase", std::string(phase_name(status.phase))},
          {"current", status.current},
          {"version", status.version},
          {"notes", status.notes},
          {"received", status.received},
          {"total", status.total},
          {"message", status.message},
          {"checkedAt", status.checked_at},
          {"manual", status.manual}};
}

}  // namespace orvel::update
