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

bool flush_history(HistoryStore& store) {
  if (!store.dirty) return true;
  Result<SerializedImage> image = serialize_image(store.conn);
  if (!image) {
    log::warn(kHistoryTarget, fmt::format("không lưu được lịch sử: {}", ""));
    return false;
  }
  // Sealed straight from SQLite's buffer: nothing touches the database
  // while the image is written.
  if (Status written = vault::write_sealed_file(store.path, image->bytes()); !written) {
    log::warn(kHistoryTarget, fmt::format("không lưu được lịch sử: {}", written.message()));
    return false;
  }
  store.dirty = false;
  return true;
}

}  // namespace orvel::history
