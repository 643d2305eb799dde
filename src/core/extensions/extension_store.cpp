/*
 * Loads, saves and removes the extensions of one profile. The list in ExtensionStore is the
 * working copy: changes are made there first, and write_extensions then saves it whole.
 */
#include "core/extensions/extension_store.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/extensions/extension_list.h"
#include "core/extensions/folder_name.h"
#include "core/log/log.h"
#include "core/paths/stored_json.h"

namespace orvel::extensions {

ExtensionStore load_extension_store(const std::filesystem::path& profile_folder) {
  return ExtensionStore{profile_folder, load_extensions(profile_folder)};
}

void save_extensions(const ExtensionStore& store) {
  (void)write_extensions(store);
}

Status write_extensions(const ExtensionStore& store) {
  Status saved = paths::save_json(store.folder / "extensions.json", store.list);
  if (!saved) log::error(kExtensionsTarget, fmt::format("lưu danh sách tiện ích thất bại: {}", saved.message()));
  return saved;
}

std::optional<Extension> remove_extension(ExtensionStore& store, std::string_view dir) {
  const auto it = std::ranges::find(store.list, dir, &Extension::dir);
  if (it == store.list.end()) return std::nullopt;
  // Moved out before the erase, which invalidates the iterator; the folder name is still needed
  // below and the record is returned.
  Extension removed = std::move(*it);
  store.list.erase(it);
  // Listed names are plain ones; the check keeps a record edited in
  // memory from deleting outside Extensions/ all the same.
  if (is_plain_folder_name(removed.dir)) {
    // A failed delete is ignored: the record still leaves the list and the shorter list is still
    // saved.
    std::error_code ignored;
    std::filesystem::remove_all(store.folder / "Extensions" / removed.dir, ignored);
  }
  save_extensions(store);
  return removed;
}

}  // namespace orvel::extensions
