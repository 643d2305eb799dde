// Site icons, extension icons and the new-tab background, from the data
// directory.

#include <system_error>

#include "core/extensions/extension_list.h"
#include "core/images/site_icon_path.h"
#include "core/origin/internal_request.h"
#include "core/paths/paths.h"
#include "core/vault/sealed.h"
#include "win/app/internal_response.h"
#include "win/app/internal_routes.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxExtensionIcon = 524'288;

std::shared_ptr<const platform::Bytes> bytes_of(const std::string& text) {
  return std::make_shared<const platform::Bytes>(text.begin(), text.end());
}

// A file that may be stored sealed.
platform::SchemeResponse sealed_picture(const fs::path& file) {
  vault::ReadResult read = vault::read_sealed_file(file);
  return read.ok() ? sniffed_image(bytes_of(read.value())) : no_image();
}

platform::SchemeResponse site_icon(const fs::path& data_dir, std::string_view host) {
  const std::optional<fs::path> file = images::site_icon_path(data_dir / "site-icons", host);
  return file ? sealed_picture(*file) : no_image();
}

// The icon a profile's extension names in its manifest, inside the
// extension's own folder.
platform::SchemeResponse extension_icon(const fs::path& data_dir, std::string_view rest) {
  const std::optional<origin::ExtensionIconRef> ref = origin::extension_icon_ref(rest);
  if (!ref) return no_image();
  const std::string folder = paths::profile_folder_name(ref->profile);
  const fs::path profile = data_dir / "Profiles" / (folder.empty() ? "default" : folder);
  const std::vector<extensions::Extension> list = extensions::load_extensions(profile);
  const extensions::Extension* extension = extensions::find_extension(list, ref->dir);
  if (!extension || !extension->icon || !origin::is_contained_path(*extension->icon)) return no_image();
  const fs::path file = profile / "Extensions" / extension->dir / *extension->icon;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error || size > kMaxExtensionIcon) return no_image();
  vault::ReadResult read = vault::read_file(file);
  if (!read.ok() || read.value().size() > kMaxExtensionIcon) return no_image();
  return sniffed_image(bytes_of(read.value()));
}

}  // namespace

platform::SchemeResponse file_image_response(const fs::path& data_dir, std::string_view path) {
  constexpr std::string_view kSiteIcon = "/site-icon/", kExtensionIcon = "/ext-icon/";
  // Without a data directory the paths below would name files anywhere.
  if (data_dir.empty()) return no_image();
  if (path.starts_with(kSiteIcon)) return site_icon(data_dir, path.substr(kSiteIcon.size()));
  if (path.starts_with(kExtensionIcon)) return extension_icon(data_dir, path.substr(kExtensionIcon.size()));
  if (path == "/newtab-bg") return sealed_picture(data_dir / "newtab-bg.img");
  return no_image();
}

}  // namespace orvel::win
