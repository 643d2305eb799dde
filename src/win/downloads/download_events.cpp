/*
 * Applies the engine's start, progress and end reports to the records in app.downloads. The same
 * id names a record there and an engine entry in app.content->downloads; the entry is dropped once
 * the record is finished or gone, while the record stays in the list. track_new_download adds the
 * record that later reports look up. State changes pass through notify_download_finished, which
 * tells the chrome page and marks the list as changed.
 */
#include "win/downloads/download_events.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/downloads/download.h"
#include "core/downloads/download_list.h"
#include "core/log/log.h"
#include "core/tabs/store.h"
#include "win/app/page_post.h"
#include "win/app/tab_lifecycle.h"
#include "win/downloads/download_marks.h"
#include "win/downloads/kept_pages.h"
#include "win/downloads/web_downloads.h"
#include "win/mod/tab_lookup.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::downloads";

// Looks in the active window, then in the window records; a tab found in neither counts as not
// private.
bool tab_is_private(const App& app, uint64_t id) {
  if (const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id)) return tab->incognito;
  for (const WindowRecord& w : app.windows)
    if (const tabs::Tab* tab = tabs::tab_by_id(w.tabs, id)) return tab->incognito;
  return false;
}

// The retry this transfer answers: the record it retries goes.
void replace_retried(App& app, uint64_t tab, const std::string& url) {
  // Tab and address must both match, since the engine's new id says nothing about the record being
  // retried. The earliest queued match wins.
  auto it = std::find_if(app.download_retries.begin(), app.download_retries.end(),
                         [&](const DownloadRetry& r) { return r.tab == tab && r.url == url; });
  if (it == app.download_retries.end()) return;
  // Read before the erase, which invalidates the iterator.
  const uint64_t old = it->replaces;
  app.download_retries.erase(it);
  forget_web_download(app.content->downloads, old);
  downloads::remove_download(app.downloads, old);
  release_kept_pages(app);
}

// The tab the transfer came from, in the active window. The page it shows
// is the one its view committed: a navigation that became a download
// leaves it in place.
void settle_tab(App& app, uint64_t id, const std::string& url) {
  TabView* view = find_view(app, id);
  const std::string shown = view ? view->view->committed_url() : std::string();
  const bool blank = shown.empty() || shown == "about:blank";
  tabs::Tab* tab = find_tab(app, id);
  if (!tab) return;
  // The window's last tab stays open even when blank, and so does a tab that can go back.
  if (app.win.tabs.tabs.size() > 1 && !tab->can_back && blank) {
    close_tab(app, id);  // opened only for the download
    return;
  }
  tab->loading = false;
  // The address is put back only while it is still the download's. If page P is committed and the
  // tab says file F, a download of F sets the tab to P; a tab already heading for G keeps G.
  if (!blank && tab->url == url) {
    tab->url = shown;
    tab->security = tabs::security_class(shown);
  }
}

}  // namespace

void track_new_download(App& app, const AppEvent::DownloadStarted& event) {
  log::info(kTarget, "bắt đầu tải một tệp");
  // Privacy is read here, before settle_tab may close the tab it is read from.
  downloads::add_download(app.downloads, {.id = event.id,
                                          .url = event.url,
                                          .path = event.path,
                                          .total = static_cast<int64_t>(event.total),
                                          .started = static_cast<uint64_t>(log::epoch_ms_now()),
                                          .tab = event.tab,
                                          .incognito = tab_is_private(app, event.tab)});
  replace_retried(app, event.tab, event.url);
  settle_tab(app, event.tab, event.url);
  post_to_shell(app, {{"type", "downloadStarted"}, {"id", event.id}});
  mark_list_changed(app);
  app.win.deadline = app.platform.now();
}

void on_download_progress(App& app, uint64_t id, int64_t received, int64_t total) {
  // A report that changes nothing in the record marks nothing as due.
  if (downloads::update_download_progress(app.downloads, id, received, total,
                                          static_cast<uint64_t>(log::epoch_ms_now())))
    mark_progress(app);
}

void on_download_state(App& app, const AppEvent::DownloadState& event) {
  downloads::Download* d = downloads::find_download(app.downloads, event.id);
  // After a user's cancel, an engine report of failure is ignored, but one of success still turns
  // the record into a done one, since the file arrived before the cancel took effect.
  const bool kept_cancelled = d && d->state == downloads::kCancelled && event.state != downloads::kDone;
  if (d && d->state != event.state && !kept_cancelled) {
    downloads::set_download_state(app.downloads, event.id, event.state, event.reason, {},
                                  static_cast<uint64_t>(log::epoch_ms_now()));
    notify_download_finished(app, event.id);
  }
  // Looked up again, because the list was changed since the first lookup.
  d = downloads::find_download(app.downloads, event.id);
  // Also covers reports that changed no state, such as the end of a transfer the user cancelled:
  // notify_download_finished was skipped, so the entry is dropped here.
  if (!d || !downloads::download_in_flight(d->state)) {
    forget_web_download(app.content->downloads, event.id);
    release_kept_pages(app);
  }
}

void notify_download_finished(App& app, uint64_t id) {
  const downloads::Download* d = downloads::find_download(app.downloads, id);
  if (!d) return;
  if (!downloads::download_in_flight(d->state)) {
    forget_web_download(app.content->downloads, id);
    // A cancelled record falls through both branches: it is neither announced nor logged.
    if (d->state == downloads::kDone) {
      log::info(kTarget, "tải xong một tệp");
      post_to_shell(app, {{"type", "downloadDone"}, {"id", id}});
    } else if (d->state == downloads::kFailed) {
      log::warn(kTarget, fmt::format("tải không thành công: {}", d->error));
    }
  }
  release_kept_pages(app);
  mark_list_changed(app);
}

}  // namespace orvel::win
