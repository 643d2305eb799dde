/*
 * Carries out the user's choice for one download record, found by its id in app.downloads.
 * download_action turns the action text into a call of cancel, remove, retry_download or
 * open_download, and what they change is made visible through the save and tick flags and
 * state_dirty. A retry is finished elsewhere: it leaves a DownloadRetry in app.download_retries,
 * and the old record goes when a start event with the same tab and address arrives.
 */
#include "win/downloads/download_actions.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "core/downloads/download.h"
#include "core/downloads/download_list.h"
#include "core/downloads/download_names.h"
#include "core/log/log.h"
#include "core/tabs/store.h"
#include "win/downloads/download_marks.h"
#include "win/downloads/downloads_page.h"
#include "win/downloads/web_downloads.h"
#include "win/mediasave/media_save_flow.h"
#include "win/multiwin/window_list.h"
#include "win/sys/native.h"

namespace orvel::win {
namespace {

namespace fs = std::filesystem;

constexpr int kWarningStyle = 0;
constexpr int kSecondButton = 1001;

// The error_code overload turns a failed query into false instead of an exception, so an
// unreadable path counts as no file.
bool regular_file(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// A program could run from it: only the user's "Có" opens it.
bool confirm_dangerous_open(App& app, const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  const AlertAnswer answer = show_alert(
      app.platform, "Mở tệp tải về",
      fmt::format("“{}” là tệp chương trình, có thể chạy lệnh trên máy tính của bạn.\n\nChỉ mở nếu bạn tin trang web "
                  "đã cung cấp nó. Mở tệp này?",
                  name),
      kWarningStyle, {"Không", "Có"});
  // An alert that could not be shown counts as a refusal, so the file stays closed.
  return answer.shown && answer.response == kSecondButton;
}

bool web_address(std::string_view url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

// The page a retry downloads in, and the tab it belongs to.
std::optional<std::pair<uint64_t, TabView*>> retry_page(App& app, const downloads::Download& d) {
  if (TabView* own = find_tab(app, d.tab); own && own->view) return std::pair{d.tab, own};
  // Reached when the record's own tab has no live view. A private record stops here, so its
  // address is not requested again from some other tab.
  if (d.incognito || !app.win.tabs.active) return std::nullopt;
  const tabs::Tab* active = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
  auto it = app.win.views.find(*app.win.tabs.active);
  if (!active || active->incognito || it == app.win.views.end() || !it->second.view) return std::nullopt;
  return std::pair{active->id, &it->second};
}

void cancel(App& app, downloads::Download& d) {
  // Keeps a finished record's state from being overwritten by a late cancel.
  if (!downloads::download_in_flight(d.state)) return;
  app.platform.cancel_download(d.id);
  // The record changes now, without waiting for the engine. on_download_state later keeps this
  // state unless the engine reports the transfer as done.
  downloads::set_download_state(app.downloads, d.id, downloads::kCancelled, 0, {},
                                static_cast<uint64_t>(log::epoch_ms_now()));
  app.downloads_save.need_save = true;
  app.tick.downloads_changed = true;
}

void remove(App& app, downloads::Download& d) {
  // Copied first, because d refers to the record that remove_download takes out of the list.
  const uint64_t id = d.id;
  if (downloads::download_in_flight(d.state)) app.platform.cancel_download(id);
  forget_web_download(app.content->downloads, id);
  downloads::remove_download(app.downloads, id);
  app.downloads_save.need_save = true;
  app.tick.downloads_changed = true;
}

}  // namespace

void open_download(App& app, uint64_t id, bool reveal) {
  downloads::Download* d = downloads::find_download(app.downloads, id);
  if (!d || d->path.empty()) return;
  // A copy, so the steps after the question do not depend on the record still being in the list.
  const std::string path = d->path;
  const bool exists = regular_file(path);
  if (d->state == downloads::kDone) {
    if (!exists) {
      d->missing = true;
      mark_list_changed(app);
      // Forced, so the pages show the missing mark without waiting out their push interval.
      refresh_downloads(app, true);
      return;
    }
    if (!reveal && downloads::is_dangerous_file(path) && !confirm_dangerous_open(app, path)) return;
    app.platform.open_path(path, reveal);
    return;
  }
  // The record is not done from here on, so a partial file can be shown in its folder but not
  // opened.
  if (!reveal) return;
  if (exists) {
    app.platform.open_path(path, true);
  } else {
    const fs::path folder = fs::path(path).parent_path();
    // A bare name such as "a.zip" has no parent folder, so the path itself is passed instead.
    app.platform.open_path(folder.empty() ? path : folder.string(), false);
  }
}

void retry_download(App& app, uint64_t id) {
  const downloads::Download* d = downloads::find_download(app.downloads, id);
  if (!d || downloads::download_in_flight(d->state) || !web_address(d->url)) return;
  const auto page = retry_page(app, *d);
  if (!page) return;
  // A repeated retry of the same record takes the place of the earlier one, leaving one pending
  // entry for it.
  std::erase_if(app.download_retries, [id](const DownloadRetry& r) { return r.replaces == id; });
  // Queued before the view is asked to download, so the entry is there when the start event looks
  // for it.
  app.download_retries.push_back({.tab = page->first, .url = d->url, .replaces = id});
  page->second->view->download_url(d->url);
}

void download_action(App& app, uint64_t id, std::string_view action) {
  downloads::Download* d = downloads::find_download(app.downloads, id);
  if (!d) return;
  // A running media save is the saver's to stop; it cannot pause.
  if ((action == "cancel" || action == "pause" || action == "resume") && cancel_save(app, id, action)) {
    app.win.state_dirty = true;
    return;
  }
  if (action == "resume" || action == "retry") {
    retry_download(app, id);
  } else if (action == "cancel") {
    cancel(app, *d);
  } else if (action == "open" || action == "show") {
    open_download(app, id, action == "show");
  } else if (action == "remove") {
    // The record d points to is gone after this call.
    remove(app, *d);
  }
  app.win.state_dirty = true;
}

}  // namespace orvel::win
