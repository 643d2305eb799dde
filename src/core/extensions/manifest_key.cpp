/*
 * Rewrites manifest.json in place with one more member. The returns for an unreadable manifest,
 * one that is not an object and one that already has a key all come before the file is opened for
 * writing, so they leave it untouched.
 */
#include "core/extensions/manifest_key.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/extensions/json_file.h"
#include "core/fd/unique_fd.h"
#include "core/text/base64.h"

namespace orvel::extensions {

Status add_manifest_key(const std::filesystem::path& folder, std::span<const std::uint8_t> key) {
  const std::filesystem::path path = folder / "manifest.json";
  auto manifest = read_json_file(path);
  if (!manifest) return manifest.error();
  // read_json_file accepts any JSON value, and setting a member on an array or number would throw.
  if (!manifest->is_object()) return fail("manifest.json không hợp lệ");
  if (manifest->contains("key")) return {};
  (*manifest)["key"] = text::encode_base64(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
  // Objects keep their members in byte order of the keys.
  const std::string text = manifest->dump(2, ' ', false, json::Value::error_handler_t::replace);
  // O_TRUNC empties the file at once, so the new text is complete before this open.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd) return fail(path.string() + ": " + std::strerror(errno));
  const Status written = write_all(fd.get(), text);
  if (!written) return fail(path.string() + ": " + written.message());
  if (::close(fd.release()) != 0) return fail(path.string() + ": " + std::strerror(errno));
  return {};
}

}  // namespace orvel::extensions
