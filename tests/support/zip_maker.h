#pragma once

// ZIP archives made in memory (or from a folder, into a file) with the
// archive library, for the package reader's tests and benchmark.

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::testing {

struct ZipEntry {
  std::string name;
  std::string_view data;  // read while the archive is made
  std::int32_t method = ZIP_CM_DEFLATE;
  // Unix mode bits to record (e.g. S_IFLNK | 0777), or 0 for none.
  std::uint32_t unix_mode = 0;
};

inline void zip_check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("zip: ") + what);
}

// The bytes of an archive of `entries` in this order; a name ending in
// "/" is a folder.
inline std::string make_zip(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_check(memory != nullptr, "buffer");
  zip_source_keep(memory);
  zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
  zip_check(archive != nullptr, "open");
  for (const ZipEntry& entry : entries) {
    zip_int64_t index = -1;
    if (!entry.name.empty() && entry.name.back() == '/') {
      index = zip_dir_add(archive, entry.name.c_str(), 0);
    } else {
      zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
      zip_check(data != nullptr, "entry data");
      index = zip_file_add(archive, entry.name.c_str(), data, 0);
    }
    zip_check(index >= 0, zip_strerror(archive));
    const auto at = static_cast<zip_uint64_t>(index);
    zip_check(zip_set_file_compression(archive, at, entry.method, 0) == 0, "compression");
    if (entry.unix_mode != 0)
      zip_check(zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, entry.unix_mode << 16) == 0,
                "attributes");
  }
  zip_check(zip_close(archive) == 0, "close");
  zip_check(zip_source_open(memory) == 0, "reopen");
  zip_stat_t stat;
  zip_stat_init(&stat);
  zip_check(zip_source_stat(memory, &stat) == 0, "stat");
  std::string bytes(stat.size, '\0');
  zip_check(zip_source_read(memory, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(bytes.size()), "read");
  zip_source_close(memory);
  zip_source_free(memory);
  return bytes;
}

// The archive with every occurrence of `from` (in the local and the
// central headers) made `to`, of the same length: for names the archive
// library would not store (a NUL, a name twice).
inline std::string rename_in_zip(std::string bytes, const std::string& from, const std::string& to) {
  zip_check(from.size() == to.size(), "rename length");
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
    bytes.replace(at, from.size(), to);
  return bytes;
}

// Writes every regular file below `folder` into a new archive at `file`,
// named by its path relative to the folder.
inline void zip_folder(const std::filesystem::path& folder, const std::filesystem::path& file) {
  int code = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  zip_check(archive != nullptr, "open file");
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(item.path(), folder).generic_string();
    zip_source_t* data = zip_source_file(archive, item.path().c_str(), 0, -1);
    zip_check(data != nullptr, "file data");
    zip_check(zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8) >= 0, zip_strerror(archive));
  }
  zip_check(zip_close(archive) == 0, "close file");
}

}  // namespace orvel::testing
