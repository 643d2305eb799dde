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
void set_aside_unopenable(const fs::path& image, std::string_view why) {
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
// Without the key the sealed writer already leaves a sealed image alone,
// and a run with the key may still open it: it stays where it is.
std::optional<std::string> read_image(const fs::path& image) {
  vault::ReadResult read = vault::read_file(image);
  if (read.ok()) read = vault::open_sealed(read.value());
  if (read.ok()) return std::move(read.value());
  if (read.error().kind != vault::ReadFailure::not_found && vault::data_key())
    set_aside_unopenable(image, read.error().message);
  return std::nullopt;
}

// `bytes` as the whole database of `conn`, with today's schema.
Status load_database(Connection& conn, std::string& bytes) {
  use_rollback_journal(bytes);
  ORVEL_TRY(load_image(conn, bytes));
  return conn.execute_batch(kHistorySchema);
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

// The plain database's bytes, loaded into `memory`; nothing when there is
// none, or when it does not load: a damaged one stays where it is, and the
// new image written beside it takes its place from the next start on.
std::optional<std::string> migrate_legacy(Connection& memory, const fs::path& legacy) {
  std::error_code ec;
  if (const fs::file_status st = fs::status(legacy, ec); ec || !fs::exists(st)) return std::nullopt;
  Result<std::string> bytes = read_legacy(legacy);
  Status loaded = bytes ? load_database(memory, *bytes) : Status(bytes.error());
  if (loaded) return std::move(*bytes);
  log::warn(kHistoryTarget, fmt::format("không mở được {}: {}", legacy.string(), loaded.message()));
  return std::nullopt;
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
  const fs::path image_path = history_image_path(profile_folder);

  // Opened anew after bytes that do not load: the connection is dropped
  // whole, its statements first.
  std::optional<Connection> conn;
  auto open_memory = [&conn]() -> Status {
    conn.reset();
    Result<Connection> opened = Connection::open(":memory:");
    if (!opened) return opened.error();
    conn.emplace(std::move(*opened));
    return {};
  };
  ORVEL_TRY(open_memory());

  // The bytes the database was loaded from, for the address bar's copy.
  std::optional<std::string> loaded = read_image(image_path);
  if (loaded && loaded->empty()) loaded.reset();
  if (loaded) {
    // Bytes that are no database (damaged, or never one) are set aside
    // whether or not the run has the key: the run starts a new history,
    // whose first flush would otherwise write over them.
    if (Status opened = load_database(*conn, *loaded); !opened) {
      set_aside_unopenable(image_path, opened.message());
      loaded.reset();
      ORVEL_TRY(open_memory());
    }
  }
  bool migrated = false;
  if (!loaded) {
    loaded = migrate_legacy(*conn, legacy);
    migrated = loaded.has_value();
    if (!migrated) ORVEL_TRY(conn->execute_batch(kHistorySchema));
  }

  HistoryStore store{image_path, std::move(*conn), migrated};
  // The address bar's copy of a long history is read from those bytes on
  // a thread of its own.
  if (loaded) {
    store.suggest_index = std::make_unique<SuggestIndex>();
    (void)store.suggest_index->build_from(store.conn, std::move(*loaded));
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
