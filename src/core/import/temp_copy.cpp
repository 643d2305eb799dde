/*
 * Copies a database and its SQLite side files into a fresh private folder and opens the copy.
 * ImportTempCopy owns that folder and deletes it on destruction, so it has to outlive the handle
 * from open_copy.
 */
#include "core/import/temp_copy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "core/fd/unique_fd.h"
#include "core/import/source_file.h"

namespace orvel::imports {
namespace fs = std::filesystem;

namespace {

fs::path temp_root() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? fs::path(dir) : fs::path("/tmp");
}

// Copies one file into `target`, which must not exist yet.
Status copy_source_file(const fs::path& source, const fs::path& target) {
  Result<UniqueFd> in = open_source_file(source);
  if (!in) return in.error();
  // O_EXCL refuses a name that already exists, symbolic links included, and 0600 keeps the copied
  // data readable by its owner only.
  UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!out) return fail(std::strerror(errno));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in->get(), buffer, sizeof buffer);
    if (got == 0) return {};
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (Status wrote = write_all(out.get(), std::string_view(buffer, static_cast<size_t>(got))); !wrote) return wrote;
  }
}

void remove_all_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

}  // namespace

Result<fs::path> make_import_temp_dir() {
  // Separates copies made by one process within the same millisecond. Relaxed order is enough, as
  // only the uniqueness of the number matters.
  static std::atomic<uint64_t> counter{0};
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const int64_t ms = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
  const fs::path dir = temp_root() / fmt::format("orvel-import-{}-{}-{}", ::getpid(), ms,
                                                 counter.fetch_add(1, std::memory_order_relaxed));
  // mkdir fails on an existing name, so a folder is never shared or reused.
  if (::mkdir(dir.c_str(), 0700) != 0) return fail(std::strerror(errno));
  return dir;
}

// Leaves the source with an empty dir_, which its destructor takes as nothing to remove; otherwise
// the moved-from object could delete the folder the new owner uses.
ImportTempCopy::ImportTempCopy(ImportTempCopy&& other) noexcept
    : dir_(std::exchange(other.dir_, {})), file_(std::exchange(other.file_, {})) {}

ImportTempCopy::~ImportTempCopy() {
  if (!dir_.empty()) remove_all_quietly(dir_);
}

Result<ImportTempCopy> copy_db_to_temp(const fs::path& database) {
  Result<fs::path> dir = make_import_temp_dir();
  if (!dir) return dir.error();
  // Takes ownership as soon as the folder exists, so the early return below removes it as well.
  ImportTempCopy copy(*dir, *dir / database.filename());
  if (Status copied = copy_source_file(database, copy.file()); !copied) return copied.error();
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::path side = database;
    // `+=` appends to the file name without a separator: "History" becomes "History-wal". SQLite
    // looks for side files by exactly this pattern, so the copies keep it.
    side += suffix;
    fs::path target = copy.file();
    target += suffix;
    // Usually absent; a partial copy would mislead SQLite, so it goes.
    if (!copy_source_file(side, target)) {
      std::error_code ignored;
      fs::remove(target, ignored);
    }
  }
  return copy;
}

void SqliteCloser::operator()(sqlite3* db) const {
  // The v2 close accepts null and, if statements are still open, defers the release until they are
  // finalized.
  sqlite3_close_v2(db);
}

Result<SqliteHandle> open_copy(const ImportTempCopy& copy) {
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(copy.file().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually returns a handle even when opening fails. Wrapping it before the check gets it
  // closed on that path too, after its message has been read.
  SqliteHandle db(raw);
  if (code != SQLITE_OK) return fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code));
  return db;
}

}  // namespace orvel::imports
