/*
 * Runs one loop event to its end: routing makes the window it concerns the current one in app.win,
 * the event is handled there, the follow-up work is carried out, and the loop is told when to
 * wake. Closings, window actions and quitting wait as flags and lists in App until the handler has
 * returned. An event refused by routing or by on_window_event skips all the later steps.
 */
#include "win/mod/handle_event.h"

#include <algorithm>

#include "win/mod/quit.h"
#include "win/multiwin/window_actions.h"
#include "win/multiwin/window_close.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

// Joins several lambdas into one visitor. A handler that names the event's type wins over the
// const auto& one, which takes the rest.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Step 5 of every handled event: wake for the earliest window deadline.
Instant next_wake_up(const App& app) {
  // The current window's deadline is the start and the listed windows can only lower it: 500 here
  // with 300 and 900 in the list gives 300.
  Instant at = app.win.deadline;
  for (const WindowRecord& w : app.windows) at = std::min(at, w.deadline);
  return at;
}

// The follow-up steps; false when the quit sequence ended the loop.
bool follow_up(App& app, LoopServices& services, ControlFlow& flow) {
  if (app.close_pending) close_window(app);
  if (!app.pending_actions.empty()) {
    // The list is emptied before its actions run, so one queued meanwhile lands in the fresh list
    // and waits for a later follow-up instead of changing the list being walked.
    run_window_actions(app, std::exchange(app.pending_actions, {}));
    services.publish_watchdog_state(app);
  }
  if (app.mini_player_requested) {
    app.mini_player_requested = false;
    services.open_mini_player(app);
  }
  // Comes after closings and actions, and asks for confirmation only when quitting was requested.
  // Without it the loop goes on.
  if (app.quit && quit_confirmed(app, services)) {
    run_quit_sequence(app, services, flow);
    return false;
  }
  return true;
}

// What belongs to no window in particular runs in the newest normal one,
// or where it is when that cannot be activated.
bool to_newest_normal_window(App& app) {
  switch_to_window(app, newest_normal_window(app));
  return true;
}

}  // namespace

bool route_app_event(App& app, const AppEvent& event) {
  return std::visit(Overloaded{
                        [&](const AppEvent::ShellIpc& e) { return switch_to_window(app, e.window); },
                        [&](const AppEvent::PopupIpc& e) { return switch_to_window(app, e.window); },
                        // The header speaks for the window that hosts it; where that
                        // window is gone, its messages run where they are.
                        [&](const AppEvent::SideIpc&) {
                          switch_to_window(app, app.side.host_window);
                          return true;
                        },
                        [&](const AppEvent::MiniIpc&) { return to_newest_normal_window(app); },
                        [&](const AppEvent::ExternalOpen&) { return to_newest_normal_window(app); },
                        [&](const AppEvent::MenuCommand& e) {
                          if (!e.native_window) return to_newest_normal_window(app);
                          const auto target = window_of_native(app, *e.native_window);
                          return target && switch_to_window(app, *target);
                        },
                        [&](const AppEvent::Shortcut& e) {
                          // The tab decides first, then the window number, then the native window.
                          // If tab 7 is in no window but the event gives window 2, it goes to
                          // window 2. An unknown native window drops the shortcut, while a
                          // shortcut that names nothing runs in the current window.
                          std::optional<uint32_t> target;
                          if (e.tab) target = window_of_tab(app, *e.tab);
                          if (!target) target = e.window;
                          if (!target && e.native_window) {
                            target = window_of_native(app, *e.native_window);
                            if (!target) return false;
                          }
                          return !target || switch_to_window(app, *target);
                        },
                        [&](const auto&) {
                          if (auto tab = event_tab(event))
                            if (auto w = window_of_tab(app, *tab)) switch_to_window(app, *w);
                          return true;
                        },
                    },
                    event.value);
}

void handle_event(App& app, LoopServices& services, LoopEvent&& event, ControlFlow& flow) {
  const bool handled = std::visit(Overloaded{
                                      [&](platform::WindowEvent& e) { return on_window_event(app, services, e); },
                                      [&](AppEvent& e) {
                                        if (!route_app_event(app, e)) return false;
                                        services.user_event(app, std::move(e));
                                        return true;
                                      },
                                      [&](platform::AllHandled) {
                                        services.tick(app);
                                        return true;
                                      },
                                  },
                                  event);
  if (!handled) return;
  // Once the quit sequence has run, flow must stay as that sequence left it, so no wake time is
  // set.
  if (!follow_up(app, services, flow)) return;
  flow.wait_until(next_wake_up(app));
}

}  // namespace orvel::win
