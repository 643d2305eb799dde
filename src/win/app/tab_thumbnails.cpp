/*
 * Moves tab pictures between memory and disk. Saving checks the tab and the interval on the
 * calling thread, then hands copies to a worker; loading reads the file at once and publishes it
 * through the image cache and the tab's revision. Both keep per-tab marks in the app, one for the
 * last write and one for load attempts.
 */
#include "win/app/tab_thumbnails.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "core/thumbs/thumbnail_files.h"
#include "core/thumbs/thumbnail_names.h"
#include "core/vault/data_key.h"

namespace orvel::win {
namespace {

constexpr std::chrono::seconds kWriteInterval{20};

}  // namespace

bool thumbnail_write_due(std::optional<Instant> last, Instant now) {
  // Last written at 100 s, a tab is refused at 119 s and accepted at 120 s.
  return !last || (now >= *last && now - *last >= kWriteInterval);
}

void save_thumbnail(App& app, uint64_t id, const std::vector<uint8_t>& image) {
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (!tab || tab->incognito || !thumbs::is_storable_thumbnail_url(tab->url)) return;
  const Instant now = app.platform.now();
  auto last = app.thumb_written_at.find(id);
  if (!thumbnail_write_due(last == app.thumb_written_at.end() ? std::nullopt : std::optional(last->second), now))
    return;
  // Stamped before the worker starts, so a write that fails also uses up the interval. The worker
  // gets its own copies because the tab may change or close meanwhile.
  app.thumb_written_at[id] = now;
  (void)app.thumbnail_writers.start([folder = thumbs::thumbnails_dir(), profile = tab->profile, url = tab->url,
                                     bytes = std::string(image.begin(), image.end())](std::stop_token) {
    const std::optional<vault::DataKey> key = vault::data_key();
    (void)thumbs::store_thumbnail_file(folder, profile, url, bytes, key ? &*key : nullptr);
  });
}

void load_tab_thumbnail(App& app, uint64_t id) {
  if (!app.settings.thumbnails || app.safe_mode) return;
  // The id is marked before the tab is checked, so a missing file or unsuitable tab is not tried
  // again. The settings test above comes first and leaves no mark.
  if (!app.thumb_attempted.insert(id).second) return;
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (!tab || tab->thumb != 0 || tab->incognito) return;
  const std::optional<vault::DataKey> key = vault::data_key();
  std::optional<std::string> bytes =
      thumbs::read_thumbnail(thumbs::thumbnails_dir(), tab->profile, tab->url, key ? &*key : nullptr,
                             std::filesystem::file_time_type::clock::now());
  if (!bytes) return;
  app.images->put_thumb(id, std::make_shared<const std::vector<uint8_t>>(bytes->begin(), bytes->end()));
  // Any non-zero revision tells the pages that a picture exists, so it is set only after the cache
  // holds the image.
  tab->thumb = 1;
  app.win.state_dirty = true;
}

}  // namespace orvel::win
