/*
 * Takes the active window's popup down in two stages: its state goes at once, its child window
 * either at once or after a fade. close_popup clears the state and tells the chrome page; for a
 * fade it leaves a time in `popup_hide_at` instead of hiding. hide_popup_window needs no popup
 * state, so it can still run once that is gone.
 */
#include "win/app/popup_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "core/log/log.h"
#include "win/app/app.h"
#include "win/app/page_post.h"
#include "win/sys/native.h"

namespace orvel::win {

namespace {

constexpr auto kFade = std::chrono::milliseconds(140);
constexpr const char* kLeaveScript = "window.__popupLeave && window.__popupLeave();";
constexpr const char* kClearScript = "window.__popupClear && window.__popupClear();";

// Does nothing without a popup view; each script tests for its function first, so a page that has
// not defined it is left as it is.
void run_in_popup(App& app, const char* script) {
  if (app.win.popup_view) app.win.popup_view->evaluate(script, platform::ScriptWorld::Page);
}

}  // namespace

void close_popup(App& app) {
  if (!app.win.popup) return;
  auto& w = app.win;
  // A peek window keeps its timer, since on_window_timer arms it there without a popup too.
  if (w.kind.kind != WindowKind::Peek) w.window_timer.reset();
  // Moved out before the reset: the kind and shown time are still needed below.
  const PopupState closed = std::move(*w.popup);
  w.popup.reset();
  w.popup_seq += 1;
  w.popup_tab.reset();
  if (closed.kind == "context") app.tick.context_menu.reset();
  // A popup the user never saw, the suggestions under the address bar (they
  // change with every key) and a quitting browser have nothing to fade.
  const bool fade = app.settings.motion && closed.shown_at && closed.kind != "suggest" && !app.quit;
  if (fade) {
    run_in_popup(app, kLeaveScript);
    w.popup_hide_at = app.platform.now() + kFade;
    // The deadline only moves earlier: with 100 ms left it stays, with 500 ms left it becomes the
    // fade's 140 ms.
    w.deadline = std::min(w.deadline, *w.popup_hide_at);
  } else {
    w.popup_hide_at.reset();
    hide_popup_window(app);
  }
  post_to_shell(app, json::Value{{"type", "popupClosed"}, {"kind", closed.kind}});
}

void hide_popup_window(App& app) {
  if (app.win.popup_window) detach_child_window(*app.win.popup_window);
  run_in_popup(app, kClearScript);
}

void close_popup_logged(App& app, std::string_view reason) {
  if (!app.win.popup) return;
  // Logged before closing, because the kind is gone afterwards.
  log::info("orvel_browser::win::app", fmt::format("đóng popup {}: {}", app.win.popup->kind, reason));
  close_popup(app);
}

// Arms the check 150 ms ahead for a peek window and 220 ms ahead for an open popup; another call
// replaces the timer's time, while the deadline only moves earlier.
void on_window_timer(App& app) {
  const bool peek = app.win.kind.kind == WindowKind::Peek;
  if (!peek && !app.win.popup) return;
  const auto at = app.platform.now() + std::chrono::milliseconds(peek ? 150 : 220);
  app.win.window_timer = at;
  app.win.deadline = std::min(app.win.deadline, at);
}

}  // namespace orvel::win
