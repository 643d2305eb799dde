// The active window's own duties, run when its deadline has come, and the
// checks every window gets on every call.

#include <fmt/format.h>

#include <chrono>

#include "core/filters/privacy_stats.h"
#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/runstate/run_state.h"
#include "core/settings/store.h"
#include "win/app/popup_state.h"
#include "win/app/save_notice.h"
#include "win/app/session_save.h"
#include "win/app/tick_deadline.h"
#include "win/limits/limit_count.h"
#include "win/mod/tick_parts.h"
#include "win/sys/native.h"
#include "win/tasks/hang_watch.h"
#include "win/update/update_flow.h"

namespace orvel::win {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kUncleanResetAfter{60};
constexpr seconds kSaveEvery{10};
constexpr milliseconds kBusyDeadline{120};
// The longest a window sleeps when no duty of its falls due sooner.
constexpr seconds kIdleDeadline{10};
constexpr milliseconds kPeekFocusCheck{150};
constexpr milliseconds kContextMenuDeadline{50};
constexpr milliseconds kContextMenuGrace{250};
constexpr milliseconds kBusy{250};

constexpr std::string_view kAppTarget = "orvel_browser::win::app";

bool due(const std::optional<Instant>& at, Instant now) {
  return at && *at <= now;
}

// The popup's fade-out ended: the window leaves its parent and forgets
// what it showed.
void finish_popup_fade(App& app, Instant now) {
  if (!due(app.win.popup_hide_at, now)) return;
  app.win.popup_hide_at.reset();
  hide_popup_window(app);
}

void expire_risk_mark(App& app, Instant now) {
  if (!due(app.risk_deadline, now)) return;
  app.risk_deadline.reset();
  app.risk_label.clear();
  runstate::set_risk(paths::data_dir() / "run-state.json", "");
}

// A run that stayed up this long proved stable.
void reset_unclean_once(App& app, Instant now) {
  if (app.tick.unclean_reset_done || now - app.tick.started <= kUncleanResetAfter) return;
  app.tick.unclean_reset_done = true;
  runstate::reset_unclean(paths::data_dir() / "run-state.json");
}

void check_for_update(App& app, TickUpkeep& upkeep, Instant now) {
  if (update_check_due(app, now, log::epoch_ms_now())) upkeep.check_update(app, false);
}

// The focus-loss timer: a peek window keeps checking; any other window
// closes its popup when another application took the focus.
void check_focus(App& app, Instant now) {
  if (!due(app.win.window_timer, now)) return;
  app.win.window_timer.reset();
  if (app.win.kind.kind == WindowKind::Peek) {
    app.win.window_timer = now + kPeekFocusCheck;
    bring_deadline_forward(app, *app.win.window_timer);
    return;
  }
  if (app.win.popup && !foreground_window_index(app)) close_popup_logged(app, "ứng dụng khác được kích hoạt");
}

void finish_overview(App& app, TickUpkeep& upkeep, Instant now) {
  if (!due(app.win.overview_due, now)) return;
  app.win.overview_due.reset();
  upkeep.finish_overview_open(app);
}

// The session when it changed, the settings when they changed and the
// privacy counters always; a failed write keeps its dirty mark.
void save_due(App& app, Instant now) {
  if (now - app.save_checked_at <= kSaveEvery) return;
  app.save_checked_at = now;
  if (app.session_dirty) save_session(app);
  if (app.settings_dirty) save_settings_now(app);
  // The counters are written again at the next save.
  note_save(app, saved_data::kStats, filters::save_privacy_stats(paths::data_dir() / "stats.json", app.stats));
}

// The window sleeps until the first of its duties falls due: an idle
// browser does not wake for nothing.
void set_next_deadline(App& app, TickDownloads& downloads) {
  const Instant now = app.platform.now();
  const WindowRecord& w = app.win;
  const bool moving = !w.capture_due.empty() || !w.hide_at.empty() || w.overview_due || w.window_timer;
  NextDue due(now, now + (moving ? kBusyDeadline : kIdleDeadline));
  // The focus check comes when it was armed for, not up to a busy interval later.
  due.at(w.window_timer);
  due.at(w.popup_hide_at);
  due.at(app.risk_deadline);
  if (!app.tick.unclean_reset_done) due.after(app.tick.started, kUncleanResetAfter);
  if (!app.tick.update_running) due.at(app.update_due);
  due.after(app.save_checked_at, kSaveEvery);
  offer_upkeep_due(app, due);
  offer_views_due(app, due);
  offer_hang_watch_due(app, due);
  offer_downloads_due(app, downloads, due);
  offer_limit_count_due(app, due);
  app.win.deadline = due.next();
}

bool contains(const platform::RectPx& r, platform::PointPx p) {
  return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

}  // namespace

bool foreground_window_index(const App& app) {
  return (app.win.window && app.win.window->is(platform::Window::Key)) ||
         (app.win.popup_window && app.win.popup_window->is(platform::Window::Key));
}

void report_busy(const App& app, Instant since, std::string_view label) {
  const auto took = app.platform.now() - since;
  if (took >= kBusy) log::warn(kAppTarget, fmt::format("Orvel bận {} ms: {}", took / milliseconds(1), label));
}

void run_window_duties(App& app, TickServices& services) {
  const Instant start = app.platform.now();
  finish_popup_fade(app, start);
  expire_risk_mark(app, start);
  reset_unclean_once(app, start);
  check_for_update(app, services, start);
  run_upkeep(app, services);
  watch_page_hangs(app);
  check_focus(app, app.platform.now());
  finish_overview(app, services, app.platform.now());
  run_capture_duties(app, services);
  hide_due_views(app);
  save_due(app, app.platform.now());
  sleep_idle_tabs(app);
  report_busy(app, start, kTickLabel);
  set_next_deadline(app, services);
}

// A click outside an open context menu closes it, once it has been open
// long enough that the click that opened it is over.
void check_context_menu(App& app) {
  auto& menu = app.tick.context_menu;
  if (!menu || menu->window != app.win.id) return;
  if (!app.win.popup || app.win.popup->kind != "context") {
    menu.reset();
    return;
  }
  const Instant now = app.platform.now();
  bring_deadline_forward(app, now + kContextMenuDeadline);
  if (now - menu->opened < kContextMenuGrace || (app.platform.pressed_buttons() & 0b111) == 0) return;
  const auto frame = app.win.popup_window ? app.win.popup_window->frame_px() : std::nullopt;
  if (frame && contains(*frame, cursor_position(app.platform))) return;
  close_popup_logged(app, "bấm ra ngoài menu chuột phải");
}

}  // namespace orvel::win
