#include "platform/gtk/platform_impl.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace orvel::platform::gtk {

namespace {

// The engine still reaches a download on its way out of the signals of its
// end, and may hold no reference of its own by then: ours goes once they
// are over.
void release_later(Ref<WebKitDownload> download) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE, [](gpointer) { return G_SOURCE_REMOVE; }, g_object_ref(download.get()), g_object_unref);
}

}  // namespace

void GtkPlatform::add_download(uint64_t id, WebKitDownload* download) {
  downloads_.insert_or_assign(id, Ref<WebKitDownload>::share(download));
}

void GtkPlatform::remove_download(uint64_t id) {
  auto it = downloads_.find(id);
  if (it == downloads_.end()) return;
  release_later(std::move(it->second));
  downloads_.erase(it);
}

void GtkPlatform::hold_requested_download(WebKitDownload* download) {
  requested_downloads_.push_back(Ref<WebKitDownload>::take(download));
}

void GtkPlatform::release_requested_download(WebKitDownload* download) {
  auto it = std::find_if(requested_downloads_.begin(), requested_downloads_.end(),
                         [&](const Ref<WebKitDownload>& held) { return held.get() == download; });
  if (it == requested_downloads_.end()) return;
  release_later(std::move(*it));
  requested_downloads_.erase(it);
}

bool GtkPlatform::requested_download(WebKitDownload* download) const {
  return std::any_of(requested_downloads_.begin(), requested_downloads_.end(),
                     [&](const Ref<WebKitDownload>& held) { return held.get() == download; });
}

// The engine does not survive a second cancel of one download: a
// cancelled one leaves the list at once.
void GtkPlatform::cancel_download(uint64_t id) {
  auto it = downloads_.find(id);
  if (it == downloads_.end()) return;
  Ref<WebKitDownload> download = std::move(it->second);
  downloads_.erase(it);
  webkit_download_cancel(download.get());
  release_later(std::move(download));
}

// While it runs, the engine writes beside the destination and only the
// engine knows how far it got; the total is what the server announced.
std::optional<DownloadBytes> GtkPlatform::download_bytes(uint64_t id) {
  auto it = downloads_.find(id);
  if (it == downloads_.end()) return std::nullopt;
  WebKitDownload* download = it->second.get();
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
  const guint64 received = webkit_download_get_received_data_length(download);
  constexpr guint64 kMax = static_cast<guint64>(std::numeric_limits<int64_t>::max());
  return DownloadBytes{.received = static_cast<int64_t>(std::min(received, kMax)),
                       .total = static_cast<int64_t>(std::min(length, kMax))};
}

}  // namespace orvel::platform::gtk
