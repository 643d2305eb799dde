#pragma once

// Private copies of another browser's databases. The other browser may be
// running and holding its files locked, so they are never opened in place:
// each database is copied with its write-ahead log, shared memory and
// rollback journal into a folder of its own in the temporary folder, and
// opened there. A hot journal beside the copy lets SQLite roll the copy
// back to a consistent state.

#include <filesystem>
#include <memory>

#include "core/result.h"

struct sqlite3;

namespace orvel::imports {

// A folder "orvel-import-{pid}-{ms}-{counter}" (0700) in TMPDIR, else
// /tmp; fails when it cannot be made or already exists.
Result<std::filesystem::path> make_import_temp_dir();

// A copied database; the folder goes with everything in it when the copy
// goes.
class ImportTempCopy {
 public:
  ImportTempCopy(std::filesystem::path dir, std::filesystem::path file)
      : dir_(std::move(dir)), file_(std::move(file)) {}
  ImportTempCopy(ImportTempCopy&& other) noexcept;
  ImportTempCopy& operator=(ImportTempCopy&&) = delete;
  ImportTempCopy(const ImportTempCopy&) = delete;
  ImportTempCopy& operator=(const ImportTempCopy&) = delete;
  ~ImportTempCopy();

  const std::filesystem::path& dir() const { return dir_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path dir_, file_;
};

// Copies `database` and, when they can be, its "-wal", "-shm" and
// "-journal" files into a new private folder.
Result<ImportTempCopy> copy_db_to_temp(const std::filesystem::path& database);

struct SqliteCloser {
  void operator()(sqlite3* db) const;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

// Opens the copy read-write, never creating it, without SQLite's mutex:
// one thread uses it. SQLite's message on failure.
Result<SqliteHandle> open_copy(const ImportTempCopy& copy);

}  // namespace orvel::imports
