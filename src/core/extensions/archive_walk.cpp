/*
 * Unpacks a ZIP held in memory into a FilesWriter. extract_archive first checks what concerns the
 * whole archive: entry count, names and declared sizes. Only then does it prepare the writer and
 * take the entries one at a time, checking method, local header and path before it copies data.
 * Names and local header offsets come from read_zip_names, sizes and data from the archive
 * library, and both are matched by directory index. An error stops the walk, with earlier entries
 * already handed to the writer.
 */
#include "core/extensions/archive_walk.h"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/extensions/entry_path.h"
#include "core/extensions/package_limits.h"
#include "core/extensions/zip_names.h"
#include "core/text/utf8.h"

namespace orvel::extensions {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

struct ArchiveCloser {
  // Closes without writing anything back; the archive is only read.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

std::string error_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

Error broken(const std::string& cause) {
  return fail("gói tiện ích bị hỏng: " + cause);
}

Error too_large() {
  return fail("gói tiện ích quá lớn");
}

Result<Archive> open_archive(std::span<const std::uint8_t> bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the bytes owned by the caller, and the library reads from them later, so they
  // must outlive the returned Archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    // Only a successful open takes over the source; after a failure it is still this function's to
    // free.
    if (source) zip_source_free(source);
    std::string cause = zip_error_strerror(&error);
    zip_error_fini(&error);
    return fail("gói tiện ích không đọc được: " + cause);
  }
  zip_error_fini(&error);
  return Archive(archive);
}

// What the central directory says of each entry.
Result<std::vector<zip_stat_t>> entry_stats(zip_t* archive, std::uint64_t count) {
  std::vector<zip_stat_t> stats(count);
  std::uint64_t declared = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    zip_stat_t& stat = stats[i];
    if (zip_stat_index(archive, i, 0, &stat) != 0) return broken(zip_strerror(archive));
    if ((stat.valid & ZIP_STAT_SIZE) == 0) return broken(error_text(ZIP_ER_INCONS));
    // Declared sizes over the limit fail before anything is written.
    declared += stat.size;
    // Both tests are needed: after a total of 10, a declared size of 2^64 - 1 wraps the sum to 9,
    // and only the first test catches it.
    if (stat.size > kMaxPackageBytes || declared > kMaxPackageBytes) return too_large();
  }
  return stats;
}

// A field counts only with its valid bit set, so an entry whose method is unknown is refused like
// an unsupported one.
Status check_readable(const zip_stat_t& stat) {
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) == 0 || stat.encryption_method != ZIP_EM_NONE)
    return broken(error_text(ZIP_ER_ENCRNOTSUPP));
  if ((stat.valid & ZIP_STAT_COMP_METHOD) == 0 ||
      (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE))
    return broken(error_text(ZIP_ER_COMPNOTSUPP));
  return {};
}

// Whether the local header at `at` has its signature and fits in the
// bytes with its name and extra field: the archive library reads only its
// lengths.
bool local_header_fits(std::span<const std::uint8_t> bytes, std::uint64_t at) {
  constexpr std::size_t kLocalHeader = 30;
  if (at == 0xFFFFFFFF) return true;  // in the ZIP64 fields; the library checks those
  // The first test keeps the subtraction in the second from wrapping when the offset lies past the
  // end.
  if (at > bytes.size() || bytes.size() - at < kLocalHeader) return false;
  const auto* header = bytes.data() + at;
  static constexpr std::uint8_t kSignature[] = {'P', 'K', 3, 4};
  if (!std::equal(kSignature, kSignature + 4, header)) return false;
  // Both lengths are little-endian 16-bit numbers: bytes 5 and 1 give 5 + 256 = 261. Name and
  // extra field together must fit after the 30 fixed bytes.
  const std::size_t lengths = (header[26] | header[27] << 8) + (header[28] | header[29] << 8);
  return bytes.size() - at - kLocalHeader >= lengths;
}

// Copies one entry's data, never more than it declared.
Status copy_entry(zip_file_t* entry, const zip_stat_t& stat, FileOut& file, std::uint64_t& total) {
  std::array<char, kChunk> buffer;
  std::uint64_t taken = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
    if (got < 0) return fail(zip_file_strerror(entry));
    if (got == 0) break;
    taken += static_cast<std::uint64_t>(got);
    // Tested before the write, so no part of a chunk that passes the declared size reaches the
    // file.
    if (taken > stat.size) return broken("entry data runs past its declared size");
    ORVEL_TRY(file.write(std::string_view(buffer.data(), static_cast<std::size_t>(got))));
    total += static_cast<std::uint64_t>(got);
    if (total > kMaxPackageBytes) return too_large();
  }
  return file.finish();
}

}  // namespace

Status extract_archive(std::span<const std::uint8_t> bytes, FilesWriter& out) {
  // The archive library takes no bytes at all for an empty archive.
  if (bytes.empty()) return fail("gói tiện ích không đọc được: " + error_text(ZIP_ER_NOZIP));
  auto archive = open_archive(bytes);
  if (!archive) return archive.error();
  const zip_int64_t listed = zip_get_num_entries(archive->get(), 0);
  if (listed < 0) return fail("gói tiện ích không đọc được: " + std::string(zip_strerror(archive->get())));
  const auto count = static_cast<std::uint64_t>(listed);
  // Bounds the count before names and stats are gathered, as entry_stats allocates one record per
  // entry.
  if (count > kMaxPackageFiles) return fail("gói tiện ích có quá nhiều file");
  auto names = read_zip_names(bytes, count);
  if (!names) return broken(names.message());
  auto stats = entry_stats(archive->get(), count);
  if (!stats) return stats.error();
  ORVEL_TRY(out.prepare());

  std::uint64_t total = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const zip_stat_t& stat = (*stats)[i];
    // Runs ahead of the _metadata skip below, so an encrypted entry in that folder still fails the
    // whole package.
    ORVEL_TRY(check_readable(stat));
    Entry entry(zip_fopen_index(archive->get(), i, 0));
    if (!entry) return broken(zip_strerror(archive->get()));
    const ZipName& listed_name = (*names)[i];
    if (!local_header_fits(bytes, listed_name.local_header)) return broken(error_text(ZIP_ER_INCONS));
    const std::string& name = listed_name.name;
    const auto path = safe_entry_path(name);
    if (!path) return fail("gói tiện ích chứa đường dẫn không hợp lệ: " + text::repair_utf8(name));
    if (!path->cleaned.empty() && path->cleaned.front() == "_metadata") continue;
    if (path->folder) {
      ORVEL_TRY(out.make_folder(path->steps));
      continue;
    }
    // The last step is the file's own name and the ones before it its folders: steps a, b, c.js
    // give the parent a, b. The span points into path->steps and copies nothing.
    const std::span<const std::string> parent(path->steps.data(), path->steps.size() - 1);
    auto file = out.create_file(parent, path->steps.back());
    if (!file) return file.error();
    ORVEL_TRY(copy_entry(entry.get(), stat, **file, total));
  }
  return {};
}

}  // namespace orvel::extensions
