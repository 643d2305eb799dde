/*
 * Passes each download, image-save and media-save event on to the free function that updates the
 * app, keeping no state of its own.
 */
#include "win/mod/browser_download_events.h"

#include "win/downloads/download_events.h"
#include "win/downloads/image_saving.h"
#include "win/mediasave/media_save_flow.h"

namespace orvel::win {

void BrowserDownloadEvents::track_new_download(App& app, const AppEvent::DownloadStarted& event) {
  // The `win::` is needed here and below: unqualified, the name would find this method itself and
  // recurse without end.
  win::track_new_download(app, event);
}

void BrowserDownloadEvents::on_download_progress(App& app, uint64_t id, int64_t received, int64_t total) {
  win::on_download_progress(app, id, received, total);
}

void BrowserDownloadEvents::on_download_state(App& app, const AppEvent::DownloadState& event) {
  win::on_download_state(app, event);
}

void BrowserDownloadEvents::on_image_saved(App& app, const AppEvent::ImageSaved& event) {
  win::on_image_saved(app, event);
}

void BrowserDownloadEvents::on_media_saving(App& app, const AppEvent::MediaSaving& event) {
  win::on_media_saving(app, event);
}

}  // namespace orvel::win
