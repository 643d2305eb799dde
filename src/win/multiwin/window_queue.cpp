/*
 * Queues a window action and moves the active window's deadline to now, so the loop does not wait
 * for a later one.
 */
#include "win/multiwin/window_queue.h"

namespace orvel::win {

void queue_window_action(App& app, PendingWindowAction action) {
  app.pending_actions.push_back(std::move(action));
  app.win.deadline = app.platform.now();
}

}  // namespace orvel::win
