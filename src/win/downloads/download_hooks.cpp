/*
 * Connects a view's download hooks to the content registry and the main loop. A start picks a
 * path, stores an entry holding the file's reservation and posts DownloadStarted; the end finds
 * that entry by id, decides what becomes of the reservation and posts the result. The hooks hold
 * the registry weakly, so they do not keep it alive, and a start after it has gone is refused.
 */
#include "win/downloads/download_hooks.h"

#include <fmt/format.h>

#include <filesystem>
#include <utility>

#include "core/downloads/download.h"
#include "core/downloads/download_folder.h"
#include "core/downloads/download_id.h"
#include "core/downloads/file_names.h"
#include "core/downloads/reserve_file.h"
#include "core/log/log.h"
#include "win/content/content_registry.h"
#include "win/downloads/held_downloads.h"
#include "win/sys/native.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "orvel_browser::win::content";
// Cancelled leaves the switch, so the final return also covers a value outside the enum.
std::string_view state_of(platform::DownloadEnd end) {
  switch (end) {
    case platform::DownloadEnd::Done: return downloads::kDone;
    case platform::DownloadEnd::Failed: return downloads::kFailed;
    case platform::DownloadEnd::Cancelled: break;
  }
  return downloads::kCancelled;
}

// Where the file goes: a free name reserved in the download folder, or the
// path the user confirms in the save panel, which may replace what is
// there. None when the panel was cancelled or nothing could be reserved.
std::optional<std::pair<std::string, downloads::ReservedFile>> destination(const DownloadHookContext& context,
                                                                           const std::string& setting,
                                                                           const std::string& suggested, bool ask) {
  const std::string folder = downloads::download_dir(setting);
  if (folder.empty()) {
    log::warn(kTarget, "không có thư mục tải xuống");
    return std::nullopt;
  }
  std::error_code ignored;
  // The error is dropped on purpose: if the folder is still not there, the reservation below fails
  // and is logged.
  fs::create_directories(folder, ignored);
  Result<downloads::ReservedFile> reserved =
      downloads::reserve_file(folder, downloads::download_file_name(suggested), downloads::kDownloadNumberedNames);
  if (!reserved) {
    log::warn(kTarget, fmt::format("không tạo được tệp tải xuống: {}", reserved.message()));
    return std::nullopt;
  }
  std::string path = reserved->path().string();
  // Without a question the reservation travels with the path, and the caller stores it in the
  // entry.
  if (!ask) return std::pair{std::move(path), std::move(*reserved)};
  std::optional<std::string> picked = pick_save_path(*context.platform, path);
  // Returning here ends the reservation made for the panel's proposal, as it was not moved out.
  if (!picked) return std::nullopt;
  // The user kept the proposed path, so the file already reserved is the one to use.
  if (*picked == path) return std::pair{std::move(path), std::move(*reserved)};
  fs::create_directories(fs::path(*picked).parent_path(), ignored);
  // Another path was picked: the first reservation ends with this function and an empty one is
  // returned, so the picked file is not tied to a reservation.
  return std::pair{std::move(*picked), downloads::ReservedFile()};
}

}  // namespace

void add_download_hooks(platform::ViewHooks& hooks, const DownloadHookContext& context) {
  // The context is captured by value, so the hooks stay valid after the caller's own copy is gone.
  hooks.download_start = [context](std::string url, std::string suggested) {
    return start_web_download(context, url, suggested);
  };
  hooks.download_end = [context](uint64_t id, platform::DownloadEnd end) { end_web_download(context, id, end); };
  hooks.page_download = [context](std::string page, bool gesture) {
    return judge_page_download(context, page, gesture);
  };
}

std::optional<platform::DownloadTarget> start_web_download(const DownloadHookContext& context, const std::string& url,
                                                           const std::string& suggested) {
  std::shared_ptr<ContentRegistry> registry = context.registry.lock();
  if (!registry) return std::nullopt;
  // Both settings are copied out while the registry is held, because it is released before the
  // panel opens.
  const bool ask = registry->shared.ask_download;
  const std::string setting = registry->shared.download_dir;
  registry.reset();  // the save panel runs the loop meanwhile
  auto chosen = destination(context, setting, suggested, ask);
  // Locked again, since the registry may have gone while the panel was open. In that case the
  // chosen path is dropped and the transfer refused.
  registry = context.registry.lock();
  if (!chosen || !registry) return std::nullopt;

  const uint64_t id = downloads::next_download_id();
  // The entry takes over the reservation and is stored before the event is posted, so it can be
  // found by id from then on. The path is copied, as the event and the return value still need it.
  registry->downloads.entries.push_back({.url = url,
                                         .path = chosen->first,
                                         .id = id,
                                         .tab = context.view_id,
                                         .state = std::string(downloads::kProgress),
                                         .reserved = std::move(chosen->second)});
  (void)send_app_event(context.proxy,
                       AppEvent::DownloadStarted{.url = url, .path = chosen->first, .tab = context.view_id, .id = id});
  return platform::DownloadTarget{.id = id, .path = chosen->first};
}

void end_web_download(const DownloadHookContext& context, uint64_t id, platform::DownloadEnd end) {
  std::shared_ptr<ContentRegistry> registry = context.registry.lock();
  WebDownload* entry = registry ? registry->downloads.find(id) : nullptr;
  // An entry that has been forgotten or has already ended is left alone, so a second end report
  // posts nothing.
  if (!entry || entry->state != downloads::kProgress) return;
  entry->state = state_of(end);
  if (end == platform::DownloadEnd::Done) {
    // Without this the finished file would go together with its reservation when the entry is
    // dropped.
    entry->reserved.keep();
    // The size on disk serves as both counts, so a file of 4096 bytes reports 4096 of 4096. It is
    // posted before the state, so the record has its final size when it becomes done.
    const int64_t size = size_on_disk(entry->path);
    (void)send_app_event(context.proxy, AppEvent::DownloadProgress{.id = id, .received = size, .total = size});
  } else {
    // Whatever the engine left of the file goes with the reservation.
    entry->reserved = downloads::ReservedFile();
  }
  // A failure is the one end that is logged and posts kEngineFailure; the others post 0 as the
  // reason.
  if (end == platform::DownloadEnd::Failed)
    log::warn(kTarget, fmt::format("tải xuống {} (tab {}) không thành công", id, entry->tab));
  (void)send_app_event(
      context.proxy,
      AppEvent::DownloadState{
          .state = entry->state, .id = id, .reason = end == platform::DownloadEnd::Failed ? kEngineFailure : 0});
}

}  // namespace orvel::win
