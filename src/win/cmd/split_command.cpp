// The chrome page's split-view requests: its buttons, a tab dragged over
// the page, and the divider dragged.

#include <limits>

#include "win/cmd/shell_commands.h"

namespace orvel::win {

void handle_command(CommandEnv& env, const ipc::cmd::Split& cmd) {
  App& app = env.app;
  CommandServices& split = env.services;
  const std::string& action = cmd.action;
  if (action == "with" || action == "drag" || action == "drop") {
    if (!cmd.id) return;
    if (action == "with") split.start_split(app, *cmd.id);
    if (action == "drag") split.offer_split_on_drag(app, *cmd.id, cmd.side);
    if (action == "drop") split.start_split_by_drag(app, *cmd.id);
  } else if (action == "swap") {
    split.swap_split_panes(app);
  } else if (action == "even") {
    if (app.win.tabs.split) app.win.tabs.split->ratio = 0.5;
    split.relayout(app);
    app.session_dirty = true;
    app.win.state_dirty = true;
  } else if (action == "new") {
    split.split_with_new_tab(app);
  } else if (action == "off") {
    split.end_split(app);
  } else if (action == "divider") {
    // The chrome page reports in its own pixels; the divider lives in points.
    const double x = cmd.x ? *cmd.x * app.win.ui_scale : std::numeric_limits<double>::quiet_NaN();
    split.drag_split_divider(app, cmd.done.value_or(false), x);
  } else {
    // "cancel": the drag left the page without a drop.
    if (!app.win.split_pending) return;
    app.win.split_pending.reset();
    split.relayout(app);
    app.win.state_dirty = true;
  }
}

}  // namespace orvel::win
