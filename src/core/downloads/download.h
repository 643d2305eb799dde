#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json/codec.h"
#include "core/json/record.h"

namespace orvel::downloads {

// The states of a download as the list, its file and the pages spell them.
// "progress" is in flight; the other three are finished, and so is any
// other text. Nothing here can pause a transfer, so there is no paused
// state: a file from an older run that holds one reads it as interrupted.
inline constexpr std::string_view kProgress = "progress";
inline constexpr std::string_view kDone = "done";
inline constexpr std::string_view kFailed = "failed";
inline constexpr std::string_view kCancelled = "cancelled";

// One file the browser fetched to disk: a web view's download, a saved
// media file or a saved image.
struct Download {
  uint64_t id = 0;       // unique, never 0
  std::string url{};     // where the file came from
  std::string path{};    // the file on disk; empty until it is named
  std::string file{};    // the name shown to the user
  int64_t received = 0;  // bytes so far; never negative
  int64_t total = 0;     // expected bytes; 0 or less when not given
  std::string state{};
  std::string error{};   // the failure text of a failed download
  uint64_t started = 0;  // wall-clock ms when it was added
  uint64_t ended = 0;    // wall-clock ms when it finished; 0 in flight
  double speed = 0;      // smoothed bytes per second; 0 when not running
  bool missing = false;  // finished, and no regular file is at `path`
  bool recent = false;   // added since the toolbar popup was last cleared

  // Kept in memory only, never written.
  uint64_t tab = 0;               // the tab or side view it came from
  bool incognito = false;         // from a private tab: never stored
  int64_t sample_received = 0;    // `received` at the last speed sample
  uint64_t sample_at = 0;         // wall-clock ms of that sample
  uint64_t last_progress_at = 0;  // wall-clock ms when `received` last grew
  uint8_t settle_polls = 0;       // polls in a row that found the whole file

  bool operator==(const Download&) const = default;
};

// The form of the list file, the state snapshot and the downloads page:
// the thirteen stored members in their order, `speed` null when it is not
// a finite number.
const json::Record<Download>& json_record(json::Tag<Download>);

// "progress".
bool download_in_flight(std::string_view state);

// The text a failed download shows for an interrupt reason.
std::string_view failure_text(uint32_t reason);

}  // namespace orvel::downloads
