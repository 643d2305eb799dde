#pragma once

// The names of archive entries, made safe to write beneath a folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::extensions {

struct EntryPath {
  // The name's components without empty ones and ".": normal names and
  // "..", which never climbs above the top.
  std::vector<std::string> steps;
  // The same with every ".." taken back: where the entry lands.
  std::vector<std::string> cleaned;
  bool folder = false;  // the name ends with a separator
};

// The path of an entry name as stored ("/" and "\" both separate). None
// for a name holding a NUL, beginning at a root or with a drive ("C:"),
// climbing above the top at any point, or naming a file with no name of
// its own (empty, or ending in "..").
std::optional<EntryPath> safe_entry_path(std::string_view name);

}  // namespace orvel::extensions
