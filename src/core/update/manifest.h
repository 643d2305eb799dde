#pragma once

// The release manifest the feed publishes: its fields, the checks its
// files must pass, and the exact bytes its signature covers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/extensions/extension.h"
#include "core/json/record.h"
#include "core/result.h"

namespace orvel::update {

using extensions::UpdateFile;

struct Manifest {
  std::string version{};
  std::string date{};
  std::string notes{};
  std::vector<UpdateFile> files{};
  std::string signature{};  // base64 of 64 bytes
  bool operator==(const Manifest&) const = default;
};

const json::Record<Manifest>& json_record(json::Tag<Manifest>);

// One JSON object; a duplicate key, a missing `version` or `files`, or a
// value of the wrong type fails with the reader's text.
Result<Manifest> parse_manifest(std::string_view text);

// 1 to 64 bytes of letters, digits, spaces, ".", "_" and "-", no space or
// "." at either end, no "..", ending in .exe, .dll or .txt, and no device
// name of Windows before the first ".".
bool allowed_file_name(std::string_view name);

// The first rule the file list breaks, as the user reads it; none when
// every file passes.
std::optional<std::string> file_list_problem(const std::vector<UpdateFile>& files);

// Appends "<byte length>:<value>\n".
void append_signed_field(std::string& text, std::string_view value);

// "orvel-update/1\n", then version, date, notes, the number of files and
// each file (sorted by name bytes) as name, size, lower-case digest, url.
std::string signed_text(const Manifest& manifest);

}  // namespace orvel::update
