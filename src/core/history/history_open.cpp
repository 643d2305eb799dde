// Opening a profile's history: the sealed image, or once the plain
// database of earlier versions, or nothing yet.

#include <fmt/format.h>

#include <optional>
#include <system_error>

#include "core/history/history_store.h"
#include "core/history/sqlite_image.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/paths/stored_file.h"
#include "core/vault/data_key.h"
#include "core/vault/sealed.h"

namespace orvel::history {
namespace fs = std::filesystem;

namespace {

// A run with the key writes its image over one it could not open (sealed
// with another key, damaged), so that image is moved out of the way first.
// Without the key the sealed writer already leaves a sealed image alone.
void set_aside_unopenable(const fs::path& image, std::string_view why) {
  if (!vault::data_key()) return;
  const fs::path bad = paths::set_aside_path(image);
  std::error_code ec;
  fs::rename(image, bad, ec);
  if (ec) {
    log::warn(kHistoryTarget,
              fmt::format("không mở được {} ({}) và không để riêng được: {}", image.string(), why, ec.message()));
    return;
  }
  log::warn(kHistoryTarget,
            fmt::format("không mở được {} ({}), đã để riêng thành {}", image.string(), why, bad.filename().string()));
}

// The image's database bytes; nothing when there is no image to load.
std::optional<std::string> read_image(const fs::path& image) {
  vault::ReadResult read = vault::read_file(image);
  if (read.ok()) read = vault::open_sealed(read.value());
  if (read.ok()) return std::move(read.value());
  if (read.error().kind != vault::ReadFailure::not_found) set_aside_unopenable(image, read.error().message);
  return std::nullopt;
}

// The bytes of the plain database of earlier versions, its write-ahead log
// folded in first (a failed checkpoint still leaves the pages readable
// through the log). The database is closed again before they return.
Result<std::string> read_legacy(const fs::path& legacy) {
  Result<Connection> old = Connection::open(legacy.string());
  if (!old) return old.error();
  (void)old->execute_batch("PRAGMA wal_checkpoint(TRUNCATE);");
  return save_image(*old);
}

// Loads the plain database into `memory`; false when there is none.
Result<bool> migrate_legacy(Connection& memory, const fs::path& legacy) {
  std::error_code ec;
  if (const fs::file_status st = fs::status(legacy, ec); ec || !fs::exists(st)) return false;
  Result<std::string> bytes = read_legacy(legacy);
  if (!bytes) return bytes.error();
  use_rollback_journal(*bytes);
  ORVEL_TRY(load_image(memory, *bytes));
  return true;
}

void remove_legacy_files(const fs::path& legacy) {
  std::error_code ignored;
  fs::remove(legacy, ignored);
  fs::remove(fs::path(legacy.string() + "-wal"), ignored);
  fs::remove(fs::path(legacy.string() + "-shm"), ignored);
}

}  // namespace

Result<HistoryStore> open_history(const fs::path& profile_folder) {
  (void)paths::make_private_dirs(profile_folder);
  const fs::path legacy = legacy_history_path(profile_folder);

  Result<Connection> conn = Connection::open(":memory:");
  if (!conn) return conn.error();

  bool migrated = false;
  std::optional<std::string> image = read_image(history_image_path(profile_folder));
  if (image && !image->empty()) {
    use_rollback_journal(*image);
    ORVEL_TRY(load_image(*conn, *image));
  } else {
    image.reset();
    Result<bool> moved = migrate_legacy(*conn, legacy);
    if (!moved) return moved.error();
    migrated = *moved;
  }
  ORVEL_TRY(conn->execute_batch(kHistorySchema));

  HistoryStore store{history_image_path(profile_folder), std::move(*conn), migrated};
  // The address bar's copy of a long history is read from the image while
  // the browser starts, off the main thread.
  if (image) {
    store.suggest_index = std::make_unique<SuggestIndex>();
    (void)store.suggest_index->build_from(store.conn, std::move(*image));
  }
  // The plain file goes only once its rows are safe in the image; a
  // failed write keeps it, and the next start finds the image or tries
  // again.
  if (migrated && flush_history(store)) {
    remove_legacy_files(legacy);
    log::info(kHistoryTarget, "lịch sử đã chuyển sang dạng mã hoá");
  }
  return store;
}

}  // namespace orvel::history
