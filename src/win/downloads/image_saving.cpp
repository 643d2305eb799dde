/*
 * Carries an image save across two threads. save_image gathers what the job needs and starts a
 * worker, the worker runs download_image_file, and the ImageSaved event it sends brings the
 * outcome to on_image_saved. The download record is made only in that last step, so the list shows
 * nothing while the save runs. The tab id and the private flag travel by value through the job and
 * the event, so the record does not depend on the tab still being open.
 */
#include "win/downloads/image_saving.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>

#include "core/downloads/download.h"
#include "core/downloads/download_folder.h"
#include "core/downloads/download_id.h"
#include "core/downloads/download_list.h"
#include "core/log/log.h"
#include "core/mediafile/image_name.h"
#include "win/app/page_post.h"
#include "win/downloads/download_events.h"
#include "win/downloads/download_marks.h"
#include "win/mod/tab_lookup.h"
#include "win/sys/native.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "orvel_browser::win::downloads";
constexpr uint32_t kNetworkFailure = 12;  // "Lỗi mạng"

}  // namespace

void save_image(App& app, uint64_t tab_id, const std::string& url) {
  const tabs::Tab* tab = find_tab(app, tab_id);
  mediasave::ImageSaveJob job{.image_url = url,
                              .page_url = tab ? tab->url : std::string(),
                              .folder = downloads::download_dir(app.settings.download_dir),
                              .chosen = std::nullopt,
                              .resolver = app.saves.resolver,
                              .stop = {}};
  // Read before the save panel opens. The tab pointer is not used past this line, so nothing below
  // relies on the tab outliving the panel.
  const bool incognito = tab && tab->incognito;
  if (app.settings.ask_download) {
    // Nothing has been fetched yet, so the proposed name comes from the address alone.
    const fs::path proposed = job.folder / mediafile::image_file_name(url, {});
    std::optional<std::string> picked = pick_save_path(app.platform, proposed.string(), app.win.window.get());
    if (!picked) return;
    job.chosen = fs::path(*picked);
  }
  log::info(kTarget, fmt::format("lưu hình ảnh của tab {}", tab_id));
  const bool started = app.saves.workers.start(
      [proxy = app.proxy, tab_id, incognito, job = std::move(job)](std::stop_token quit) mutable {
        // The stop token exists only once the worker runs, which is why the job was built with an
        // empty one and the lambda has to be mutable.
        job.stop = std::move(quit);
        download_image_file(proxy, tab_id, incognito, job);
      });
  if (!started) throw BrokenInvariant("không khởi động được luồng lưu hình ảnh");
}

void download_image_file(const AppProxy& proxy, uint64_t tab, bool incognito, const mediasave::ImageSaveJob& job) {
  mediasave::ImageSaveResult result = mediasave::save_image_file(job);
  // A warning is logged whether or not the save succeeded.
  if (result.warning) log::warn(kTarget, *result.warning);
  (void)send_app_event(proxy, AppEvent::ImageSaved{.url = std::move(result.url),
                                                   .path = std::move(result.path),
                                                   .tab = tab,
                                                   .size = result.size,
                                                   .ok = result.ok,
                                                   .incognito = incognito});
}

void on_image_saved(App& app, const AppEvent::ImageSaved& event) {
  const uint64_t id = downloads::next_download_id();
  // One clock reading serves as start, progress and end time, since the work is already over when
  // the record is made.
  const uint64_t now = static_cast<uint64_t>(log::epoch_ms_now());
  downloads::add_download(app.downloads, {.id = id,
                                          .url = event.url,
                                          .path = event.path,
                                          .total = static_cast<int64_t>(event.size),
                                          .started = now,
                                          .tab = event.tab,
                                          .incognito = event.incognito});
  post_to_shell(app, {{"type", "downloadStarted"}, {"id", id}});
  if (event.ok) {
    const auto size = static_cast<int64_t>(event.size);
    // Received and total are both the final size, for example 2048 of 2048, and are set before the
    // state becomes done.
    downloads::update_download_progress(app.downloads, id, size, size, now);
    downloads::set_download_state(app.downloads, id, downloads::kDone, 0, {}, now);
  } else {
    // Every failure gets the same reason, 12; the progress is left as add_download made it.
    downloads::set_download_state(app.downloads, id, downloads::kFailed, kNetworkFailure, {}, now);
  }
  notify_download_finished(app, id);
}

}  // namespace orvel::win
