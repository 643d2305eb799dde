/*
 * Saves a media file that a tab has reported and follows the save to its end in the download list.
 * download_media chooses the destination, adds the download record, registers a stop source and
 * starts a worker. The worker runs download_media_file, which holds no App and reports back
 * through events sent by the proxy. on_media_saving applies those events to the record, and
 * cancel_save only asks the worker to stop. The download id ties the record, the stop source and
 * the events together.
 */
#include "win/mediasave/media_save_flow.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "core/downloads/download.h"
#include "core/downloads/download_folder.h"
#include "core/downloads/download_id.h"
#include "core/downloads/download_list.h"
#include "core/log/log.h"
#include "core/mediafile/media_name.h"
#include "core/mediasave/save_files.h"
#include "win/app/page_post.h"
#include "win/downloads/download_events.h"
#include "win/downloads/download_marks.h"
#include "win/mod/tab_lookup.h"
#include "win/sys/native.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "orvel_browser::win::mediasave";
// Used for every save that ends without finishing or being cancelled, whatever the cause.
constexpr uint32_t kNetworkFailure = 12;  // "Lỗi mạng"

// The `status` of a MediaSaving event.
enum SavingStatus : uint8_t { kStopped = 0, kFinished = 1, kProgress = 2 };

// The item of the tab's list that has `url`, as its own address or a source.
const tabs::MediaFile* reported_item(const tabs::Tab& tab, const std::string& url) {
  // Also acts as a gate: download_media saves nothing for an address missing from this list. The
  // result points into the tab's list, so it holds only while that list is unchanged.
  auto it = std::find_if(tab.media_files.begin(), tab.media_files.end(), [&](const tabs::MediaFile& item) {
    return item.url == url || std::any_of(item.variants.begin(), item.variants.end(),
                                          [&](const tabs::MediaVariant& v) { return v.url == url; });
  });
  return it == tab.media_files.end() ? nullptr : &*it;
}

// Where the file goes: a free name reserved in the download folder, or the
// path the user confirms in the save panel (only its temporary file is
// made there). None when the panel was cancelled.
std::optional<Result<mediasave::SaveFiles>> destination(App& app, const std::string& name) {
  const std::string folder = downloads::download_dir(app.settings.download_dir);
  if (folder.empty()) return Result<mediasave::SaveFiles>(fail("không có thư mục tải xuống"));
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  // Reserved even when the user will be asked, so that the panel can propose a free name. If
  // reserving fails, the panel proposes the plain name in the folder.
  Result<mediasave::SaveFiles> reserved = mediasave::reserve_save_files(folder, name);
  if (!app.settings.ask_download) return reserved;
  const std::string proposed = reserved ? reserved->target.string() : (fs::path(folder) / name).string();
  std::optional<std::string> picked = pick_save_path(app.platform, proposed, app.win.window.get());
  if (!picked) return std::nullopt;
  // Confirming the proposal unchanged keeps the reservation already made.
  if (reserved && *picked == proposed) return reserved;
  reserved = fail("");  // the free name goes back
  fs::create_directories(fs::path(*picked).parent_path(), ignored);
  return mediasave::reserve_part_for(*picked);
}

}  // namespace

void download_media(App& app, uint64_t tab_id, const std::string& url) {
  const tabs::Tab* tab = find_tab(app, tab_id);
  const tabs::MediaFile* found = tab ? reported_item(*tab, url) : nullptr;
  if (!found) return;
  // Everything needed from the tab is copied before destination, which may open the save panel, so
  // nothing after it reads tab or found.
  const std::string kind = found->kind;
  const std::string name = mediafile::media_file_name(url, kind);
  const std::string page_url = tab->url;
  const bool incognito = tab->incognito;

  std::optional<Result<mediasave::SaveFiles>> files = destination(app, name);
  // A cancelled panel leaves no record behind. A failed reservation goes on instead: the record
  // gets a path in the download folder, and the failure travels into the job.
  if (!files) return;
  const std::string path = *files ? (*files)->target.string()
                                  : (fs::path(downloads::download_dir(app.settings.download_dir)) / name).string();

  const uint64_t id = downloads::next_download_id();
  downloads::add_download(app.downloads, {.id = id,
                                          .url = url,
                                          .path = path,
                                          .total = 0,
                                          .started = static_cast<uint64_t>(log::epoch_ms_now()),
                                          .tab = tab_id,
                                          .incognito = incognito});
  post_to_shell(app, {{"type", "downloadStarted"}, {"id", id}});
  mark_list_changed(app);

  std::stop_source cancel;
  // Registered before the worker starts, so that the final event finds it. Copies of a stop source
  // share one state, so a stop requested through the map reaches the job's token.
  app.saves.active_saves.insert_or_assign(id, cancel);
  log::info(kTarget, fmt::format("lưu tệp {} của tab {}", kind, tab_id));

  mediasave::MediaSaveJob job{.media_url = url,
                              .page_url = page_url,
                              .files = std::move(*files),
                              .cancel = cancel.get_token(),
                              .resolver = app.saves.resolver,
                              .stall_limit = app.saves.stall_limit,
                              .report = {},
                              .warn = {}};
  // Copies of the lambda share this one job. Its body moves the job out, so it must run only once.
  auto shared_job = std::make_shared<mediasave::MediaSaveJob>(std::move(job));
  const bool started =
      app.saves.workers.start([proxy = app.proxy, id, shared_job, cancel](std::stop_token quit) mutable {
        // Quitting ends the save like a cancel: nothing of it stays behind.
        std::stop_callback on_quit(quit, [&cancel] { cancel.request_stop(); });
        download_media_file(proxy, id, std::move(*shared_job));
      });
  if (!started) {
    // No worker will send a final event, so it is applied here: it removes the stop source and
    // marks the record failed before the throw.
    on_media_saving(app, {.id = id, .status = kStopped});
    throw BrokenInvariant("không khởi động được luồng lưu tệp media");
  }
}

void download_media_file(const AppProxy& proxy, uint64_t id, mediasave::MediaSaveJob job) {
  job.warn = [](const std::string& text) { log::warn(kTarget, text); };
  // The lambda holds proxy by reference, so the report must not be called after this function
  // returns.
  job.report = [&proxy, id](const mediasave::MediaSaveReport& r) {
    // Failure and cancellation both arrive as kStopped; on_media_saving tells them apart by the
    // stop source.
    const uint8_t status = r.step == mediasave::SaveStep::Progress ? kProgress
                           : r.step == mediasave::SaveStep::Done   ? kFinished
                                                                   : kStopped;
    (void)send_app_event(proxy,
                         AppEvent::MediaSaving{.id = id,
                                               .received = static_cast<uint64_t>(std::max<int64_t>(r.received, 0)),
                                               .total = static_cast<uint64_t>(std::max<int64_t>(r.total, 0)),
                                               .status = status});
  };
  mediasave::save_media_file(std::move(job));
}

void on_media_saving(App& app, const AppEvent::MediaSaving& event) {
  const uint64_t now = static_cast<uint64_t>(log::epoch_ms_now());
  const auto received = static_cast<int64_t>(event.received);
  const auto total = static_cast<int64_t>(event.total);
  // Progress leaves the stop source in place, so the save can still be cancelled.
  if (event.status == kProgress) {
    if (downloads::update_download_progress(app.downloads, event.id, received, total, now)) mark_progress(app);
    return;
  }
  bool cancelled = false;
  if (auto it = app.saves.active_saves.find(event.id); it != app.saves.active_saves.end()) {
    // Read before the erase, which drops the only record of the request kept here.
    cancelled = it->second.stop_requested();
    app.saves.active_saves.erase(it);
  }
  // Finishing wins over a cancel that came too late to stop the worker.
  if (event.status == kFinished) {
    // The total is raised to at least what was received: 500 bytes with a total of 0 are recorded
    // as 500 of 500.
    downloads::update_download_progress(app.downloads, event.id, received, std::max(total, received), now);
    downloads::set_download_state(app.downloads, event.id, downloads::kDone, 0, {}, now);
  } else if (cancelled) {
    downloads::set_download_state(app.downloads, event.id, downloads::kCancelled, 0, {}, now);
  } else {
    downloads::set_download_state(app.downloads, event.id, downloads::kFailed, kNetworkFailure, {}, now);
  }
  notify_download_finished(app, event.id);
}

bool cancel_save(App& app, uint64_t id, std::string_view action) {
  auto it = app.saves.active_saves.find(id);
  if (it == app.saves.active_saves.end() || action != "cancel") return false;
  // The record is not touched here. It becomes cancelled when the worker's last event arrives, and
  // until then a repeated cancel also returns true.
  it->second.request_stop();
  return true;
}

}  // namespace orvel::win
