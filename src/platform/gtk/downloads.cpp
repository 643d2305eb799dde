#include "platform/gtk/downloads.h"

#include <filesystem>

#include "platform/gtk/glib_util.h"
#include "platform/gtk/platform_impl.h"
#include "platform/gtk/view_impl.h"

namespace orvel::platform::gtk {

namespace {

// What one download remembers: its view (looked up again at the end, as
// the view may be gone by then), address and destination.
struct Tracked {
  GtkPlatform* platform;
  WebKitWebView* view;  // a key only, never used as an object
  std::string url, path;
  bool failed = false;
};

Tracked* tracked(WebKitDownload* download) {
  return static_cast<Tracked*>(g_object_get_data(G_OBJECT(download), "orvel-download"));
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer) {
  Tracked* t = tracked(download);
  return guarded("download destination", [&]() -> gboolean {
    ViewImpl* view = t->platform->view_of(t->view);
    std::optional<std::string> path;
    if (view && view->hooks().download_start) {
      const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
      std::string suggested =
          (std::filesystem::path(folder ? folder : g_get_home_dir()) / (suggested_name ? suggested_name : "")).string();
      path = view->hooks().download_start(t->url, suggested);
    }
    if (!path) {
      webkit_download_cancel(download);
      return TRUE;
    }
    t->path = *path;
    // The browser removed an older file of that name before it answered.
    webkit_download_set_allow_overwrite(download, TRUE);
    gchar* uri = g_filename_to_uri(path->c_str(), nullptr, nullptr);
    if (uri) {
      webkit_download_set_destination(download, uri);
      g_free(uri);
    } else {
      webkit_download_cancel(download);
    }
    return TRUE;
  });
}

void on_failed(WebKitDownload* download, GError*, gpointer) {
  tracked(download)->failed = true;
}

void on_finished(WebKitDownload* download, gpointer) {
  Tracked* t = tracked(download);
  if (t->path.empty()) return;  // refused: it never started for the browser
  guarded("download end", [&] {
    ViewImpl* view = t->platform->view_of(t->view);
    if (view && view->hooks().download_end) view->hooks().download_end(t->url, t->path, !t->failed);
  });
}

void on_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* t = new Tracked{static_cast<GtkPlatform*>(data), webkit_download_get_web_view(download), {}, {}};
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  t->url = uri ? uri : "";
  g_object_set_data_full(G_OBJECT(download), "orvel-download", t, [](gpointer p) { delete static_cast<Tracked*>(p); });
  if (!t->view) {
    webkit_download_cancel(download);
    return;
  }
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), nullptr);
}

}  // namespace

void watch_downloads(WebKitWebContext* context, GtkPlatform& platform) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_started), &platform);
}

}  // namespace orvel::platform::gtk
