/*
 * Feeds page reports, navigations and audio changes into app.media.players, and tells the windows
 * and the mini player only when the model says something changed.
 */
#include "win/media/media_events.h"

#include "win/content/view_ops.h"
#include "win/media/mini_player.h"
#include "win/mod/page_message_services.h"
#include "win/mod/tab_event_services.h"

namespace orvel::win {
namespace {

void show_change(App& app) {
  app.win.state_dirty = true;
  push_media_state(app);
}

}  // namespace

void forget_media_player(App& app, uint64_t key) {
  if (remove_tab_id(app.media.players, key)) show_change(app);
}

void on_media_report(App& app, uint64_t tab, const ipc::MediaReport& report) {
  if (apply_media_report(app.media.players, tab, report, now_ms())) show_change(app);
}

void on_nav_starting_media(App& app, uint64_t tab) {
  // The next page has no player until it reports one.
  forget_media_player(app, tab);
}

void on_audio_change(App& app, uint64_t tab, bool playing) {
  // Sound starting is ignored here, since only a report can set a player playing.
  if (!playing && pause_on_silence(app.media.players, tab, now_ms())) show_change(app);
}

}  // namespace orvel::win
