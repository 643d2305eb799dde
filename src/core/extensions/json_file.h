#pragma once

// Reading an extension's JSON files (its manifest and its locales'
// messages), which often carry a byte-order mark or whole-line comments.

#include <filesystem>

#include "core/json/value.h"
#include "core/result.h"

namespace orvel::extensions {

// The file's one JSON value. Leading byte-order marks are dropped; text
// that does not parse is tried once more without its lines that begin
// with "//". Fails "không đọc được <name>: <cause>" when the file cannot
// be read as UTF-8 text, else "manifest.json không hợp lệ: <first parse
// error>".
Result<json::Value> read_json_file(const std::filesystem::path& path);

}  // namespace orvel::extensions
