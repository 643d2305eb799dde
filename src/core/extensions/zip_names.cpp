/*
 * Reads entry names straight from the archive's bytes by working backwards from its end.
 * read_zip_names looks for an end record, directory_of takes the directory's place and entry count
 * from it, and names_at walks the directory. A candidate that fails either step is passed over and
 * the search goes on, so signature bytes that happen to lie in the archive comment do not end it.
 */
#include "core/extensions/zip_names.h"

#include <optional>

namespace orvel::extensions {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kEndRecord = 22;
constexpr std::size_t kMaxComment = 0xFFFF;
constexpr std::size_t kZip64Locator = 20;
constexpr std::size_t kZip64EndRecord = 56;
constexpr std::size_t kDirectoryHeader = 46;

// Checks no bounds: the caller must know that `width` bytes exist at `at`. The last byte is taken
// first, so 50 4b 05 06 reads as 0x06054b50.
std::uint64_t read_le(Bytes bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

bool has_signature(Bytes bytes, std::size_t at, std::uint32_t signature) {
  return at + 4 <= bytes.size() && read_le(bytes, at, 4) == signature;
}

struct Directory {
  std::uint64_t offset = 0;
  std::uint64_t count = 0;
};

// The directory an end record at `at` names, through the ZIP64 end record
// when the short fields are saturated.
std::optional<Directory> directory_of(Bytes archive, std::size_t at) {
  Directory dir{read_le(archive, at + 16, 4), read_le(archive, at + 10, 2)};
  if (dir.offset != 0xFFFFFFFF && dir.count != 0xFFFF) return dir;
  if (at < kZip64Locator || !has_signature(archive, at - kZip64Locator, 0x07064b50)) return dir;
  const std::uint64_t record = read_le(archive, at - kZip64Locator + 8, 8);
  // The offset is a 64-bit value from the file, so the room is found by subtraction; adding 56 to
  // it could wrap.
  if (record > archive.size() || archive.size() - record < kZip64EndRecord) return std::nullopt;
  const auto start = static_cast<std::size_t>(record);
  if (!has_signature(archive, start, 0x06064b50)) return std::nullopt;
  return Directory{read_le(archive, start + 48, 8), read_le(archive, start + 32, 8)};
}

std::optional<std::vector<ZipName>> names_at(Bytes archive, Directory dir, std::uint64_t count) {
  if (dir.count != count || dir.offset > archive.size()) return std::nullopt;
  std::vector<ZipName> names;
  std::size_t at = static_cast<std::size_t>(dir.offset);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (archive.size() - at < kDirectoryHeader || !has_signature(archive, at, 0x02014b50)) return std::nullopt;
    const std::size_t name_length = read_le(archive, at + 28, 2);
    const std::size_t rest = name_length + read_le(archive, at + 30, 2) + read_le(archive, at + 32, 2);
    // Keeps `at` within the archive after the step below, so the subtraction at the top of the
    // next round cannot wrap.
    if (archive.size() - at - kDirectoryHeader < rest) return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(archive.data() + at + kDirectoryHeader);
    names.push_back({std::string(name, name_length), read_le(archive, at + 42, 4)});
    at += kDirectoryHeader + rest;
  }
  return names;
}

}  // namespace

Result<std::vector<ZipName>> read_zip_names(Bytes archive, std::uint64_t count) {
  if (archive.size() >= kEndRecord) {
    // The end record nearest the end whose directory holds up, as the
    // archive library takes it.
    const std::size_t last = archive.size() - kEndRecord;
    // A comment of up to 65535 bytes may follow the end record: for 100000 bytes, `last` is 99978
    // and `first` 34443.
    const std::size_t first = last > kMaxComment ? last - kMaxComment : 0;
    // Tests before it decrements, so both `last` and `first` are visited, even when `first` is 0.
    for (std::size_t at = last + 1; at-- > first;) {
      if (!has_signature(archive, at, 0x06054b50)) continue;
      const auto dir = directory_of(archive, at);
      if (!dir) continue;
      if (auto names = names_at(archive, *dir, count)) return std::move(*names);
    }
  }
  return fail("central directory not found");
}

}  // namespace orvel::extensions
