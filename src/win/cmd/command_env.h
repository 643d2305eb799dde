#pragma once

// What a command handler runs with: the browser state, where the command
// came from, and the operations of the window's parts that handlers call
// but do not own.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ipc/ipc_source.h"
#include "win/app/app.h"

namespace orvel::win {

// Operations on the active window that live with other parts of the
// window. Layout and the fullscreen switch always exist; the popup layer,
// the tab overview, split view and moving tabs out to windows of their own
// do nothing until those parts are provided.
class CommandServices {
 public:
  virtual ~CommandServices() = default;

  // Frames every view of the active window anew.
  virtual void relayout(App& app) = 0;
  // The user's fullscreen switch of the window.
  virtual void toggle_fullscreen(App& app) = 0;

  virtual void close_popup(App&) {}

  virtual void open_overview(App&) {}
  // Shows `activate` (else the active tab) when leaving the overview.
  virtual void close_overview(App&, std::optional<uint64_t> /*activate*/) {}

  // Split view: the tab beside the active one; the panes swapped; the
  // drop-zone offer while a tab is dragged over the page (`side` as the
  // chrome page names it) and its acceptance on drop; a new tab beside the
  // active one; the end of the split; the divider dragged to `x` points.
  virtual void start_split(App&, uint64_t /*tab*/) {}
  virtual void swap_split_panes(App&) {}
  virtual void offer_split_on_drag(App&, uint64_t /*tab*/, const std::optional<std::string>& /*side*/) {}
  virtual void start_split_by_drag(App&, uint64_t /*tab*/) {}
  virtual void split_with_new_tab(App&) {}
  virtual void end_split(App&) {}
  virtual void drag_split_divider(App&, bool /*done*/, double /*x*/) {}

  // A tab leaves for a window of its own; `at_cursor`: it was dragged out
  // of the strip (the window's only tab drags the window itself).
  virtual void drag_tab_out(App&, uint64_t /*tab*/, bool /*at_cursor*/) {}
};

struct CommandEnv {
  App& app;
  CommandServices& services;
  ipc::IpcSource source;
};

}  // namespace orvel::win
