#pragma once

// The engine's download reports as the browser takes them: into the
// download list. Saved media and images keep their defaults.

#include "win/mod/download_event_services.h"

namespace orvel::win {

class BrowserDownloadEvents final : public DownloadEventServices {
 public:
  void track_new_download(App& app, const AppEvent::DownloadStarted& event) override;
  void on_download_progress(App& app, uint64_t id, int64_t received, int64_t total) override;
  void on_download_state(App& app, const AppEvent::DownloadState& event) override;
};

}  // namespace orvel::win
