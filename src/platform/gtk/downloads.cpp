#include "platform/gtk/downloads.h"

#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <string>

#include "platform/gtk/glib_util.h"
#include "platform/gtk/platform_impl.h"
#include "platform/gtk/view_impl.h"

namespace orvel::platform::gtk {

namespace {

// What one download remembers: its view (looked up at the start, as the
// view may be gone by then), its address, and once the browser accepted
// it, its id and the end hook of the view it began in.
struct Tracked {
  GtkPlatform* platform;
  WebKitWebView* view;  // a key only, never used as an object
  std::string url;
  std::string path{};  // the destination, once accepted
  uint64_t id = 0;
  std::function<void(uint64_t, DownloadEnd)> end{};
  std::optional<DownloadEnd> failure{};
  // Whether the user's click or key press in the view led to it, taken
  // when it starts: a later input is for another download.
  bool gesture = false;
  // Kept while it waits for the user's answer.
  std::string suggested{};
  bool ended = false;
};

Tracked* tracked(WebKitDownload* download) {
  return static_cast<Tracked*>(g_object_get_data(G_OBJECT(download), "orvel-download"));
}

// The view's start hook names the destination, or refuses the download.
void accept(WebKitDownload* download, Tracked* t) {
  // Copies: the start may show a modal save panel, and the view may go
  // while it is open.
  ViewImpl* view = t->platform->view_of(t->view);
  auto start = view ? view->hooks().download_start : nullptr;
  auto end = view ? view->hooks().download_end : nullptr;
  std::optional<DownloadTarget> target;
  if (start) target = start(t->url, t->suggested);
  gchar* uri = target ? g_filename_to_uri(target->path.c_str(), nullptr, nullptr) : nullptr;
  if (!uri) {
    // Refused: the engine drops it and the browser hears nothing more. A
    // path that is no file name fails what the browser accepted.
    webkit_download_cancel(download);
    if (target && end) end(target->id, DownloadEnd::Failed);
    return;
  }
  t->id = target->id;
  t->path = target->path;
  t->end = std::move(end);
  t->platform->add_download(t->id, download);
  // The browser reserved the destination as an empty file of its own,
  // or the user chose to replace what is there.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
}

// A download the page started, not the browser, is put to the browser
// first. One held has no destination, so the engine writes nothing of it
// until it is resumed or refused.
gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer) {
  Tracked* t = tracked(download);
  return guarded("download destination", [&]() -> gboolean {
    t->suggested = suggested_name ? suggested_name : "";
    ViewImpl* view = t->platform->view_of(t->view);
    auto gate = view && !t->platform->requested_download(download) ? view->hooks().page_download : nullptr;
    switch (gate ? gate(view->committed_url(), t->gesture) : PageDownload::Go) {
      case PageDownload::Go: accept(download, t); break;
      case PageDownload::Hold: view->hold_download(download); break;
      case PageDownload::Refuse: webkit_download_cancel(download); break;
    }
    return TRUE;
  });
}

// The engine reports `failed` before `finished`; its cancelled-by-user
// error comes only from cancel_download.
void on_failed(WebKitDownload* download, GError* error, gpointer) {
  tracked(download)->failure = g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)
                                   ? DownloadEnd::Cancelled
                                   : DownloadEnd::Failed;
}

// The engine counts a body that the server cut short as complete. Only a
// body sent as it is can be measured against the length announced.
bool cut_short(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (!response) return false;
  const guint64 announced = webkit_uri_response_get_content_length(response);
  if (announced == 0) return false;
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* encoding = headers ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
  if (encoding && g_ascii_strcasecmp(encoding, "identity") != 0) return false;
  return webkit_download_get_received_data_length(download) != announced;
}

void on_finished(WebKitDownload* download, gpointer) {
  Tracked* t = tracked(download);
  t->ended = true;
  t->platform->release_requested_download(download);
  if (t->id == 0) return;  // refused: it never started for the browser
  const uint64_t id = std::exchange(t->id, 0);
  t->platform->remove_download(id);
  if (!t->failure && cut_short(download)) {
    t->failure = DownloadEnd::Failed;
    g_unlink(t->path.c_str());
  }
  guarded("download end", [&] {
    if (t->end) t->end(id, t->failure.value_or(DownloadEnd::Done));
  });
}

void on_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* t = new Tracked{static_cast<GtkPlatform*>(data), webkit_download_get_web_view(download), {}};
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  t->url = uri ? uri : "";
  g_object_set_data_full(G_OBJECT(download), "orvel-download", t, [](gpointer p) { delete static_cast<Tracked*>(p); });
  if (!t->view) {
    webkit_download_cancel(download);
    return;
  }
  if (ViewImpl* view = t->platform->view_of(t->view)) t->gesture = view->take_gesture();
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

void resume_download(WebKitDownload* download) {
  Tracked* t = tracked(download);
  if (!t || t->ended) return;
  guarded("download destination", [&] { accept(download, t); });
}

void refuse_download(WebKitDownload* download) {
  Tracked* t = tracked(download);
  if (!t || t->ended) return;
  webkit_download_cancel(download);
}

void abandon_download(WebKitDownload* download) {
  if (Tracked* t = tracked(download)) {
    t->id = 0;
    t->end = nullptr;
  }
  webkit_download_cancel(download);
  const gchar* destination = webkit_download_get_destination(download);
  gchar* path = destination ? g_filename_from_uri(destination, nullptr, nullptr) : nullptr;
  if (!path) return;
  g_unlink((std::string(path) + ".wkdownload").c_str());
  g_free(path);
}

void watch_downloads(WebKitWebContext* context, GtkPlatform& platform) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_started), &platform);
}

}  // namespace orvel::platform::gtk
