#pragma once

// Saving the image under the page context menu's pointer: fetched or
// decoded on a thread of its own, then added to the download list as a
// finished or failed download.

#include <cstdint>
#include <string>

#include "core/mediasave/image_save.h"
#include "win/app/app.h"

namespace orvel::win {

// Starts the save of `url` for the tab `tab` of the active window (an
// unknown tab sends no Referer). With `askDownload`, the save panel comes
// first; a cancelled panel does nothing at all.
void save_image(App& app, uint64_t tab, const std::string& url);

// The save's thread: one `ImageSaved` at its end.
void download_image_file(const AppProxy& proxy, uint64_t tab, bool incognito, const mediasave::ImageSaveJob& job);

// The record of a finished image save, private when its tab was when the
// save began.
void on_image_saved(App& app, const AppEvent::ImageSaved& event);

}  // namespace orvel::win
