#pragma once

// The engine's download reports and the ends of media and image saves as
// the browser takes them: into the download list.

#include "win/mod/download_event_services.h"

namespace orvel::win {

class BrowserDownloadEvents final : public DownloadEventServices {
 public:
  void track_new_download(App& app, const AppEvent::DownloadStarted& event) override;
  void on_download_progress(App& app, uint64_t id, int64_t received, int64_t total) override;
  void on_download_state(App& app, const AppEvent::DownloadState& event) override;
  void on_image_saved(App& app, const AppEvent::ImageSaved& event) override;
  void on_media_saving(App& app, const AppEvent::MediaSaving& event) override;
};

}  // namespace orvel::win
