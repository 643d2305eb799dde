// Site icons, extension icons and the new-tab background, from the data
// directory.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/extensions/extension_list.h"
#include "core/extensions/folder_name.h"
#include "core/extensions/manifest_path.h"
#include "core/fd/open_beneath.h"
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

// At most `limit` bytes of a regular file; none for anything else.
std::optional<std::string> read_small_file(const UniqueFd& fd, std::uintmax_t limit) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::uintmax_t>(info.st_size) > limit)
    return std::nullopt;
  std::string bytes;
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (bytes.size() > limit) return std::nullopt;
  }
}

// The icon a profile's extension names in its manifest, inside the
// extension's own folder: the list and the path are outside input, so the
// file is opened below that folder and through no link.
platform::SchemeResponse extension_icon(const fs::path& data_dir, std::string_view rest) {
  const std::optional<origin::ExtensionIconRef> ref = origin::extension_icon_ref(rest);
  if (!ref || !extensions::is_plain_folder_name(ref->dir)) return no_image();
  const std::string folder = paths::profile_folder_name(ref->profile);
  const fs::path profile = data_dir / "Profiles" / (folder.empty() ? "default" : folder);
  const std::vector<extensions::Extension> list = extensions::load_extensions(profile);
  const extensions::Extension* extension = extensions::find_extension(list, ref->dir);
  if (!extension || !extension->icon) return no_image();
  // Checked again as the manifest's paths are: the list file is outside
  // input as much as the manifest was.
  const json::Value icon_value = *extension->icon;
  const std::optional<std::string> icon = extensions::manifest_path(&icon_value);
  if (!icon) return no_image();
  Result<UniqueFd> root = open_folder_no_link(profile / "Extensions" / extension->dir);
  if (!root) return no_image();
  Result<UniqueFd> file = open_beneath(root.value(), *icon);
  if (!file) return no_image();
  std::optional<std::string> bytes = read_small_file(file.value(), kMaxExtensionIcon);
  return bytes ? sniffed_image(bytes_of(*bytes)) : no_image();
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
