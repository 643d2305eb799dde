#pragma once

// One process of a measurement of the browser's processes: what the task
// manager lists beside the tabs, and what tells it which process renders
// which page.

#include <cstdint>
#include <string>
#include <vector>

namespace orvel {

// An embedded frame a process renders, inside the page whose top-level
// frame has `top_frame_id`.
struct ChildFrame {
  uint32_t top_frame_id = 0;
  std::string host{};
  bool operator==(const ChildFrame&) const = default;
};

struct ProcessInfo {
  uint32_t pid = 0;
  // "orvel" (the browser's own process), "browser", "gpu", "utility",
  // "renderer", or anything else the measurement names.
  std::string kind{};
  uint64_t memory = 0;                // bytes in use
  uint64_t cpu_time = 0;              // processor time since the process began, in 100 ns
  std::vector<uint32_t> frame_ids{};  // the top-level frames (whole pages) it renders
  std::vector<ChildFrame> child_frames{};
  bool operator==(const ProcessInfo&) const = default;
};

}  // namespace orvel
