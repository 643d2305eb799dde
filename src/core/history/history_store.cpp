#include "core/history/history_store.h"

#include <fmt/format.h>

#include "core/history/sqlite_image.h"
#include "core/log/log.h"
#include "core/vault/sealed.h"

namespace orvel::history {
namespace fs = std::filesystem;

fs::path legacy_history_path(const fs::path& profile_folder) {
  return profile_folder / "history.sqlite";
}

fs::path history_image_path(const fs::path& profile_folder) {
  fs::path image = legacy_history_path(profile_folder);
  image.replace_extension("orvel");
  return image;
}

namespace {

void log_failed_write(const Status& written) {
  log::warn(kHistoryTarget, fmt::format("không lưu được lịch sử: {}", written.message()));
}

// Ends a periodic flush whose write has returned; with `wait`, also one
// still writing (waited for), and abandons one still copying.
void settle_flush(HistoryStore& store, bool wait) {
  if (!store.flushing) return;
  ImageCopy& flush = *store.flushing;
  if (flush.copying()) {
    if (wait) store.flushing.reset();
    return;
  }
  if (!wait && !flush.written()) return;
  Status written = flush.outcome();
  if (!written) {
    log_failed_write(written);
    store.dirty = true;
  }
  store.written = std::move(written);
  store.flushing.reset();
}

}  // namespace

bool flush_history(HistoryStore& store) {
  settle_flush(store, true);
  if (!store.dirty) return true;
  Result<SerializedImage> image = serialize_image(store.conn);
  if (!image) {
    log::warn(kHistoryTarget, fmt::format("không lưu được lịch sử: {}", ""));
    return false;
  }
  // Sealed straight from SQLite's buffer: nothing touches the database
  // while the image is written.
  Status written = vault::write_sealed_file(store.path, image->bytes());
  const bool ok = written.ok();
  if (!ok) log_failed_write(written);
  store.written = std::move(written);
  if (ok) store.dirty = false;
  return ok;
}

bool step_history_flush(HistoryStore& store, bool begin, std::chrono::microseconds budget) {
  settle_flush(store, false);
  if (!store.flushing) {
    if (!begin || !store.dirty) return false;
    Result<std::unique_ptr<ImageCopy>> copy = ImageCopy::begin(store.conn);
    if (!copy) {
      log_failed_write(copy.error());
      return false;
    }
    store.flushing = std::move(*copy);
  }
  ImageCopy& flush = *store.flushing;
  if (!flush.copying()) return true;
  Result<bool> whole = flush.step(budget);
  if (whole && !*whole) return true;
  if (whole) {
    // Whatever changed while the pages were copied is in the copy.
    store.dirty = false;
    if (flush.start_write(store.path)) return true;
    store.dirty = true;
  }
  // A database the copy cannot take, or no thread to write it: the image
  // is written at once, as it always can be.
  store.flushing.reset();
  (void)flush_history(store);
  return false;
}

}  // namespace orvel::history
