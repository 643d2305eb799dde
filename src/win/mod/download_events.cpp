// Downloads and saved files, handed to the download list and the media
// saver; the save panel a page's download asks for.

#include "win/downloads/held_downloads.h"
#include "win/mod/user_events.h"
#include "win/sys/native.h"

namespace orvel::win {

void handle(EventEnv& env, AppEvent::DownloadStarted event) {
  env.services.downloads.track_new_download(env.app, event);
}

void handle(EventEnv& env, AppEvent::DownloadProgress event) {
  env.services.downloads.on_download_progress(env.app, event.id, event.received, event.total);
}

void handle(EventEnv& env, AppEvent::DownloadState event) {
  env.services.downloads.on_download_state(env.app, event);
}

void handle(EventEnv& env, AppEvent::DownloadsHeld event) {
  ask_about_held_downloads(env.app, event.tab, event.site);
}

void handle(EventEnv& env, AppEvent::ImageSaved event) {
  env.services.downloads.on_image_saved(env.app, event);
}

void handle(EventEnv& env, AppEvent::MediaSaving event) {
  env.services.downloads.on_media_saving(env.app, event);
}

// Nothing asks for it yet; the chosen path is not used.
void handle(EventEnv& env, AppEvent::DownloadAsk event) {
  (void)pick_save_path(env.app.platform, event.name, env.app.win.window.get());
}

}  // namespace orvel::win
