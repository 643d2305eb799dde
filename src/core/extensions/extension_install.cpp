#include <fmt/format.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/extensions/extension_ids.h"
#include "core/extensions/extension_list.h"
#include "core/extensions/extension_store.h"
#include "core/extensions/folder_name.h"
#include "core/extensions/unpack.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/text/unicode_lower.h"

namespace orvel::extensions {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInstallingPrefix = ".installing-";
constexpr std::string_view kReplacedPrefix = ".replaced-";

std::error_code rename_in_place(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return error;
}

void remove_tree(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// What earlier installs left behind: cut short, or unable to put an old
// copy back.
void remove_working_folders(const fs::path& extensions) {
  std::vector<fs::path> leftovers;
  std::error_code error;
  for (fs::directory_iterator it(extensions, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(kInstallingPrefix) || name.starts_with(kReplacedPrefix)) leftovers.push_back(it->path());
  }
  for (const fs::path& path : leftovers) remove_tree(path);
}

// The listed copy that the fresh record replaces: by id when it has one,
// else by folder or, among records without an id, by name.
std::optional<std::size_t> older_copy(const std::vector<Extension>& list, const Extension& fresh) {
  const bool has_id = is_extension_id(fresh.id);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Extension& e = list[i];
    const bool same = has_id ? (e.id == fresh.id || e.dir == fresh.dir)
                             : (e.dir == fresh.dir || (!is_extension_id(e.id) && e.name == fresh.name));
    if (same) return i;
  }
  return std::nullopt;
}

// Renames the unpacked folder to its final name. Whatever sits there is
// moved aside first and deleted only once the new folder is in; when the
// new one cannot go in, the old one is put back.
Status put_in_place(const fs::path& staged, const fs::path& target, const fs::path& aside, const FolderRename& rename) {
  std::error_code error;
  const bool occupied = fs::exists(fs::symlink_status(target, error));
  if (occupied) {
    if (const std::error_code moved = rename(target, aside)) return fail(moved.message());
  }
  if (const std::error_code placed = rename(staged, target)) {
    if (occupied) {
      if (const std::error_code back = rename(aside, target))
        log::error(kExtensionsTarget, fmt::format("không trả lại được bản cũ của tiện ích {}: {}",
                                                  target.filename().string(), back.message()));
    }
    return fail(placed.message());
  }
  if (occupied) remove_tree(aside);
  return {};
}

// By lower-cased name, byte order; equal names keep their order.
void sort_by_name(std::vector<Extension>& list) {
  std::vector<std::string> keys;
  keys.reserve(list.size());
  for (const Extension& e : list) keys.push_back(text::unicode_lower(e.name));
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<Extension> sorted;
  sorted.reserve(list.size());
  for (std::size_t i : order) sorted.push_back(std::move(list[i]));
  list = std::move(sorted);
}

}  // namespace

Result<Extension> install_extension(ExtensionStore& store, const ExtensionPackage& package, std::uint64_t now) {
  return install_extension(store, package, now, rename_in_place);
}

Result<Extension> install_extension(ExtensionStore& store, const ExtensionPackage& package, std::uint64_t now,
                                    const FolderRename& rename) {
  Result<StagedExtension> staged = stage_extension(store.folder, package, now);
  if (!staged) return staged.error();
  return place_extension(store, std::move(staged).value(), now, rename);
}

Result<Extension> place_extension(ExtensionStore& store, StagedExtension staged, std::uint64_t now) {
  return place_extension(store, std::move(staged), now, rename_in_place);
}

Result<StagedExtension> stage_extension(const fs::path& profile_folder, const ExtensionPackage& package,
                                        std::uint64_t now) {
  const fs::path extensions = profile_folder / "Extensions";
  // Made owner-only; when that fails, the system's own text says why.
  std::error_code error;
  if (!paths::make_private_dirs(extensions)) fs::create_directories(extensions, error);
  if (error) return fail(error.message());
  remove_working_folders(extensions);

  const fs::path staged = extensions / fmt::format("{}{}", kInstallingPrefix, now);
  Result<Extension> unpacked = unpack_extension(package, staged);
  if (!unpacked) {
    remove_tree(staged);
    return unpacked.error();
  }
  return StagedExtension{.folder = staged, .record = std::move(unpacked).value()};
}

void discard_staged_extensions(const fs::path& profile_folder) {
  const fs::path extensions = profile_folder / "Extensions";
  remove_working_folders(extensions);
  // Only empty folders go: fs::remove deletes no folder that holds anything.
  std::error_code ignored;
  fs::remove(extensions, ignored);
  fs::remove(profile_folder, ignored);
}

Result<Extension> place_extension(ExtensionStore& store, StagedExtension staged_extension, std::uint64_t now,
                                  const FolderRename& rename) {
  const fs::path extensions = store.folder / "Extensions";
  const fs::path& staged = staged_extension.folder;
  Extension fresh = std::move(staged_extension.record);
  fresh.dir = extension_folder_name(fresh, now);

  // The older copy stays listed until the new folder is in place, so a
  // failure leaves the list as it was, in memory as on disk.
  const std::optional<std::size_t> older = older_copy(store.list, fresh);
  if (older) {
    const Extension& old = store.list[*older];
    fresh.enabled = old.enabled;
    // A folder without an id keeps its folder and id across installs.
    if (!is_extension_id(fresh.id)) {
      fresh.dir = old.dir;
      fresh.id = old.id;
    }
  }
  const Status placed =
      put_in_place(staged, extensions / fresh.dir, extensions / fmt::format("{}{}", kReplacedPrefix, now), rename);
  if (!placed) {
    remove_tree(staged);
    return fail("không ghi được tiện ích vào thư mục dữ liệu: " + placed.message());
  }

  if (older) {
    const std::string old_dir = std::move(store.list[*older].dir);
    store.list.erase(store.list.begin() + static_cast<std::ptrdiff_t>(*older));
    if (old_dir != fresh.dir && is_plain_folder_name(old_dir)) remove_tree(extensions / old_dir);
  }
  fresh.installed_at = now;
  store.list.push_back(fresh);
  sort_by_name(store.list);
  save_extensions(store);
  return fresh;
}

}  // namespace orvel::extensions
