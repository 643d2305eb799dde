#pragma once

#include <filesystem>
#include <utility>

#include "core/json/json.h"
#include "core/paths/stored_file.h"
#include "core/result.h"

namespace orvel::paths {

// The value a stored record takes when its file is missing or broken. A
// record whose default is not T{} declares, beside its type,
//   ProfileStore stored_default(json::Tag<ProfileStore>);
template <class T>
T stored_default() {
  if constexpr (requires { stored_default(json::Tag<T>{}); }) {
    return stored_default(json::Tag<T>{});
  } else {
    return T{};
  }
}

// The record stored in `path`. Never fails: a missing file, one that may not
// be read, or a sealed one in a run without the key give the default and
// stay in place; a file that cannot be opened or decoded is logged, set
// aside under the ".bad" name and gives the default.
template <class T>
T load_json(const std::filesystem::path& path) {
  std::optional<std::string> text = read_stored_text(path);
  if (!text) return stored_default<T>();
  Result<T> record = json::from_text<T>(*text);
  if (!record.ok()) {
    set_aside_unreadable(path, record.message());
    return stored_default<T>();
  }
  return std::move(record).value();
}

// Writes the record as pretty JSON, sealed when the run has the key, through
// the ".tmp" name. Logs nothing; the caller logs a failure its own way.
template <class T>
Status save_json(const std::filesystem::path& path, const T& record) {
  return write_stored_text(path, json::to_text(record, json::Layout::Pretty));
}

}  // namespace orvel::paths
