/*
 * Sets the flags that the savers and page pushes later act on; nothing is written or sent here.
 */
#include "win/downloads/download_marks.h"

#include <chrono>

namespace orvel::win {
namespace {

constexpr std::chrono::milliseconds kProgressSnapshotEvery{300};

}  // namespace

void mark_list_changed(App& app) {
  app.downloads_save.need_save = true;
  app.tick.downloads_changed = true;
  app.win.state_dirty = true;
}

void mark_progress(App& app) {
  app.tick.downloads_changed = true;
  const Instant now = app.platform.now();
  // After a push at 0 ms, progress at 100 and 250 ms stops here and progress at 300 ms passes.
  if (now - app.tick.last_downloads_push < kProgressSnapshotEvery) return;
  app.tick.last_downloads_push = now;
  app.win.state_dirty = true;
}

}  // namespace orvel::win
