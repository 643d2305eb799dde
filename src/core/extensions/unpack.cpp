/*
 * Brings either form of package content, a folder on disk or the bytes of a .crx, to files under
 * the destination. Both ways then meet at the same manifest check, and the record is read from the
 * destination, not from the source.
 */
#include "core/extensions/unpack.h"

#include <sys/stat.h>

#include "core/extensions/archive_walk.h"
#include "core/extensions/crx_header.h"
#include "core/extensions/folder_writer.h"
#include "core/extensions/manifest_key.h"
#include "core/extensions/manifest_record.h"

namespace orvel::extensions {
namespace {

// Any kind of entry counts; links are followed.
bool has_metadata(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

Result<Extension> unpack_extension(const ExtensionPackage& package, const std::filesystem::path& destination) {
  // Set only for package bytes whose header gives a key; a copied folder keeps its manifest as it
  // stands.
  std::optional<ByteView> key;
  if (const auto* source = std::get_if<std::filesystem::path>(&package.content)) {
    if (!has_metadata(*source / "manifest.json"))
      return fail("thư mục này không có manifest.json — hãy chọn thư mục gốc của tiện ích");
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    ORVEL_TRY(copy_extension_folder(*source, destination, files, bytes));
  } else {
    const auto parts = split_package(std::get<PackageBytes>(package.content));
    if (!parts) return parts.error();
    key = parts->key;
    FolderWriter writer(destination);
    ORVEL_TRY(extract_archive(parts->archive, writer));
  }
  if (!has_metadata(destination / "manifest.json"))
    return fail("gói không có manifest.json ở thư mục gốc — đây không phải tiện ích Chrome");
  // Must come before the record is read, so that the record is built from the manifest with the
  // key in it.
  if (key) ORVEL_TRY(add_manifest_key(destination, *key));
  return read_extension_record(destination);
}

}  // namespace orvel::extensions
