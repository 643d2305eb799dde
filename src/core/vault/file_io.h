#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/result.h"

namespace orvel::vault {

// Why reading a stored file gave no content. Readers of stored records
// treat the first two as "no record yet" and leave the file alone; the
// others mean the file is damaged and is set aside.
enum class ReadFailure { not_found, permission_denied, invalid_data, other };

struct ReadError {
  ReadFailure kind;
  std::string message;
};

// The bytes of a file, or why there are none.
class [[nodiscard]] ReadResult {
 public:
  ReadResult(std::string bytes) : v_(std::move(bytes)) {}
  ReadResult(ReadError error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  std::string& value() { return std::get<0>(v_); }
  const std::string& value() const { return std::get<0>(v_); }
  const ReadError& error() const { return std::get<1>(v_); }

 private:
  std::variant<std::string, ReadError> v_;
};

// The whole content of a file.
ReadResult read_file(const std::filesystem::path& path);

// Writes `bytes` to a new file of its own named after `temporary`
// (`settings.tmp` → `settings.AbC123.tmp`, mode 0600), then renames it over
// `target`, after creating the target's missing parent folders (0700); so
// writes of one target at once never share a temporary file. On failure
// the target keeps its old content and the new file is removed; on success
// a file left at `temporary` itself (by an interrupted write of an older
// build) is removed too.
Status write_through(const std::filesystem::path& target, const std::filesystem::path& temporary,
                     std::string_view bytes);

// Writes `bytes` over `path` (created or truncated, mode 0600), after
// creating its missing parent folders (0700). For small plain files that
// need no atomic swap.
Status write_in_place(const std::filesystem::path& path, std::string_view bytes);

}  // namespace orvel::vault
