#pragma once

// Saving a media file a page plays: the `downloadMedia` command, the save's
// thread, its events and its cancelling. Main thread, except the thread's
// own body.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/mediasave/media_save.h"
#include "win/app/app.h"

namespace orvel::win {

// Saves the source `url` of a file the page of `tab` reported: a path in
// the download folder (or the save panel's), a download record, and a
// thread that fetches it. An address the tab never reported, or an
// unknown tab, does nothing; so does a cancelled panel.
void download_media(App& app, uint64_t tab, const std::string& url);

// The save's thread: the file fetched, progress and one final
// `MediaSaving` posted for download `id`.
void download_media_file(const AppProxy& proxy, uint64_t id, mediasave::MediaSaveJob job);

// The record of a media save follows its events; the last one finishes
// it "done", "cancelled" (when its flag was set) or "failed".
void on_media_saving(App& app, const AppEvent::MediaSaving& event);

// "cancel" of a running media save sets its flag: true. Any other word,
// or an id of no running media save, changes nothing: false.
bool cancel_save(App& app, uint64_t id, std::string_view action);

}  // namespace orvel::win
