#pragma once

// The store download's thread: one at a time, detached, reporting only by
// posting the package (or the failure) to the main loop.

#include <string>

#include "core/extensions/store_download.h"
#include "win/app/app.h"

namespace orvel::win {

// The application event a finished download posts.
AppEvent store_download_event(const extensions::StoreDownloadJob& job, extensions::StoreResult result);

// Starts the download of `job` off the main thread; false when no thread
// could be made. The thread runs until the download ends (the store's
// exchange is bounded in time) and is not waited for.
bool start_store_download(App& app, extensions::StoreDownloadJob job);

}  // namespace orvel::win
