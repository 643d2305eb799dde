#include "core/paths/stored_file.h"

#include <fmt/format.h>

#include <cstdio>

#include "core/log/log.h"
#include "core/vault/sealed.h"

namespace orvel::paths {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view target = "orvel_browser::core::paths";

fs::path with_extension(const fs::path& path, const char* extension) {
  fs::path changed = path;
  changed.replace_extension(extension);
  return changed;
}

// A failed rename leaves the file where it is; the default is used all the
// same and the next save replaces it.
void set_aside(const fs::path& path) {
  std::rename(path.c_str(), set_aside_path(path).c_str());
}

}  // namespace

fs::path temporary_path(const fs::path& target) {
  return with_extension(target, "tmp");
}

fs::path set_aside_path(const fs::path& target) {
  return with_extension(target, "bad");
}

std::optional<std::string> read_stored_text(const fs::path& path) {
  vault::ReadResult read = vault::read_file(path);
  if (read.ok()) read = vault::open_sealed(read.value());
  if (read.ok()) return std::move(read.value());
  const vault::ReadError& error = read.error();
  if (error.kind == vault::ReadFailure::not_found || error.kind == vault::ReadFailure::permission_denied)
    return std::nullopt;
  log::warn(target, fmt::format("không giải mã được {}: {}", path.string(), error.message));
  set_aside(path);
  return std::nullopt;
}

void set_aside_unreadable(const fs::path& path, std::string_view message) {
  log::warn(target, fmt::format("không đọc được {}: {}", path.string(), message));
  set_aside(path);
}

void keep_damaged_copy(const fs::path& path, const std::vector<std::string>& warnings, std::string_view log_target) {
  for (const std::string& warning : warnings) log::warn(log_target, warning);
  // A failed copy costs only the evidence; the record is read all the same.
  // The copy is the owner's alone, as every file written here, whatever
  // mode the damaged file had.
  std::error_code ignored;
  const fs::path copy = set_aside_path(path);
  fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ignored);
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, ignored);
}

Status write_stored_text(const fs::path& path, std::string_view text) {
  return vault::write_sealed(path, temporary_path(path), text);
}

}  // namespace orvel::paths
