#include "core/extensions/extension_list.h"

#include <algorithm>
#include <system_error>

#include "core/paths/stored_json.h"

namespace orvel::extensions {

bool extension_manifest_exists(const std::filesystem::path& profile_folder, std::string_view dir) {
  // A folder name is one component: anything else could name a folder
  // outside Extensions/.
  if (dir.empty() || dir == "." || dir == ".." || dir.find('/') != std::string_view::npos) return false;
  std::error_code error;
  return std::filesystem::exists(profile_folder / "Extensions" / dir / "manifest.json", error);
}

std::vector<Extension> load_extensions(const std::filesystem::path& profile_folder) {
  std::vector<Extension> list = paths::load_json<std::vector<Extension>>(profile_folder / "extensions.json");
  std::erase_if(list, [&](const Extension& e) { return !extension_manifest_exists(profile_folder, e.dir); });
  return list;
}

const Extension* find_extension(const std::vector<Extension>& list, std::string_view dir) {
  const auto it = std::ranges::find(list, dir, &Extension::dir);
  return it == list.end() ? nullptr : &*it;
}

}  // namespace orvel::extensions
