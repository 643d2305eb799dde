#include "core/extensions/extension_list.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "core/extensions/folder_name.h"
#include "core/log/log.h"
#include "core/paths/stored_json.h"

namespace orvel::extensions {

bool extension_manifest_exists(const std::filesystem::path& profile_folder, std::string_view dir) {
  // Anything but one plain component could name a folder outside
  // Extensions/.
  if (!is_plain_folder_name(dir)) return false;
  std::error_code error;
  return std::filesystem::exists(profile_folder / "Extensions" / dir / "manifest.json", error);
}

std::vector<Extension> load_extensions(const std::filesystem::path& profile_folder) {
  std::vector<Extension> list = paths::load_json<std::vector<Extension>>(profile_folder / "extensions.json");
  std::erase_if(list, [&](const Extension& e) {
    if (!is_plain_folder_name(e.dir)) {
      // Only an edit outside the browser writes such a name; removing the
      // record would delete whatever folder it points at.
      log::warn(kExtensionsTarget, fmt::format("bỏ qua tiện ích có tên thư mục không hợp lệ: {}", e.dir));
      return true;
    }
    return !extension_manifest_exists(profile_folder, e.dir);
  });
  return list;
}

const Extension* find_extension(const std::vector<Extension>& list, std::string_view dir) {
  const auto it = std::ranges::find(list, dir, &Extension::dir);
  return it == list.end() ? nullptr : &*it;
}

}  // namespace orvel::extensions
