#pragma once

// What download and saving events hand on to the download list and the
// media saver. Each does nothing here: the browser's own services
// (browser_download_events.h) take them.

#include <cstdint>
#include <string_view>

#include "win/app/app.h"

namespace orvel::win {

class DownloadEventServices {
 public:
  virtual ~DownloadEventServices() = default;

  virtual void track_new_download(App&, const AppEvent::DownloadStarted&) {}
  virtual void on_download_progress(App&, uint64_t /*id*/, int64_t /*received*/, int64_t /*total*/) {}
  virtual void on_download_state(App&, const AppEvent::DownloadState&) {}
  virtual void on_image_saved(App&, const AppEvent::ImageSaved&) {}
  virtual void on_media_saving(App&, const AppEvent::MediaSaving&) {}
};

}  // namespace orvel::win
