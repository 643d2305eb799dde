#include "core/crash/breadcrumbs.h"

#include "core/helpers/helpers.h"
#include "core/log/log.h"

namespace orvel::crash {

void Breadcrumbs::add(std::string_view text, std::int64_t ms) {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock) return;
  if (entries_.size() >= kMaxEntries) entries_.pop_front();
  // Escaped: a text from a page must not start a line that reads as a
  // report header.
  entries_.push_back(std::to_string(ms) + " " + log::escape_log_text(take_chars(text, kMaxChars)));
}

std::optional<std::vector<std::string>> Breadcrumbs::try_entries() const {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock) return std::nullopt;
  return std::vector<std::string>(entries_.begin(), entries_.end());
}

Breadcrumbs& breadcrumbs() {
  static Breadcrumbs* list = new Breadcrumbs();  // outlives threads still recording at exit
  return *list;
}

void add_breadcrumb(std::string_view text) {
  breadcrumbs().add(text, log::epoch_ms_now());
}

}  // namespace orvel::crash
