/*
 * Writes site icons as sealed files under hashed names, and brings files with other ".img" names
 * over to that scheme. Both ways take the target from site_icon_path, so a migrated icon lies
 * where a stored one would. Migration lists the folder first and changes files afterwards.
 */
#include "core/images/site_icon_store.h"

#include <fmt/format.h>

#include <cctype>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/images/image_type.h"
#include "core/images/site_icon_path.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/text/utf8.h"
#include "core/vault/sealed.h"

namespace orvel::images {
namespace {

namespace fs = std::filesystem;

// "<32 hex digits>.img": a name the migration already gave.
bool is_hashed_name(std::string_view name) {
  // 32 digits and the 4 characters of ".img" make 36. Migration skips such names, so running it
  // again leaves moved icons alone.
  if (name.size() != 36 || !name.ends_with(".img")) return false;
  for (char c : name.substr(0, 32))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// An entry's name as text, invalid bytes replaced.
std::string entry_name(const fs::path& path) {
  return text::repair_utf8(path.filename().string());
}

}  // namespace

bool store_site_icon(const fs::path& folder, std::string_view host, std::string_view bytes) {
  const std::optional<fs::path> path = site_icon_path(folder, host);
  // Refused before the folder is made, so a host without a key creates nothing.
  if (!path) return false;
  if (!paths::make_private_dirs(folder)) return false;
  return vault::write_sealed_file(*path, bytes).ok();
}

size_t migrate_site_icons(const fs::path& folder, const ToolkitDecode& toolkit) {
  std::error_code error;
  // Gathered before any file is written or removed, since a directory iterator need not reflect
  // changes made while it runs.
  std::vector<fs::path> old_files;
  // Stepped with an error code: a listing that fails half-way ends it
  // rather than throwing on the worker thread.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = entry_name(it->path());
    if (name.ends_with(".img") && !is_hashed_name(name)) old_files.push_back(it->path());
  }
  if (old_files.empty()) return 0;
  size_t deleted = 0;
  for (const fs::path& old : old_files) {
    const std::string name = entry_name(old);
    // "example.com.img" gives "example.com".
    const std::string host = name.substr(0, name.size() - 4);
    const std::optional<fs::path> target = site_icon_path(folder, host);
    if (target) {
      const vault::ReadResult bytes = vault::read_sealed_file(old);
      if (bytes.ok() && is_image_data(bytes.value()) && is_usable_icon(bytes.value(), toolkit) &&
          !fs::exists(*target, error))
        (void)vault::write_sealed_file(*target, bytes.value());
    }
    if (fs::remove(old, error)) ++deleted;
  }
  if (deleted > 0) log::info("orvel_browser::win::app", fmt::format("đã mã hoá {} biểu tượng trang web cũ", deleted));
  return deleted;
}

}  // namespace orvel::images
