#pragma once

// One import as its worker thread holds it: where to read, what, and where
// the result goes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/import/import_sources.h"

namespace orvel::win {

struct ImportJob {
  std::optional<uint64_t> page;  // the internal page's tab that asked
  std::filesystem::path folder;  // the other browser's profile
  std::string profile;           // the profile to merge into
  std::string label;             // "Từ {display name}": the run's folders
  imports::ImportEngine engine = imports::ImportEngine::Chromium;
  bool bookmarks = false;
  bool history = false;

  bool operator==(const ImportJob&) const = default;
};

}  // namespace orvel::win
