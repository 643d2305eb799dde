#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvel::crash {

// The last things the browser did, for crash reports. Neither recording nor
// reading ever waits: a busy list drops the new text, and a report made
// while the list is busy goes without it, so a failure inside `add` cannot
// deadlock the crash hook.
class Breadcrumbs {
 public:
  static constexpr std::size_t kMaxEntries = 40;
  static constexpr std::size_t kMaxChars = 160;

  // Keeps "{ms} {first 160 characters of text}", dropping the oldest entry
  // beyond 40.
  void add(std::string_view text, std::int64_t ms);

  // The entries, oldest first; nothing when the list is busy right now.
  std::optional<std::vector<std::string>> try_entries() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> entries_;
};

// The process-wide list that crash reports show.
Breadcrumbs& breadcrumbs();

// Records a breadcrumb with the current time in the process-wide list.
void add_breadcrumb(std::string_view text);

}  // namespace orvel::crash
