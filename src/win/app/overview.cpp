#include "win/app/overview.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "win/app/keyboard_focus.h"
#include "win/app/page_capture.h"
#include "win/app/page_post.h"
#include "win/app/popup_state.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/tab_thumbnails.h"
#include "win/app/tick_deadline.h"
#include "win/content/view_ops.h"
#include "win/side/side_views.h"

namespace orvel::win {
namespace {

// How long the opening waits for the active page's snapshot.
constexpr std::chrono::milliseconds kSnapshotWait{450};

// Whether the active page is on screen to be captured for its card.
bool active_page_shown(App& app) {
  const TabView* view = active_content_view(app);
  return view && view->shown;
}

}  // namespace

void open_overview(App& app) {
  WindowRecord& w = app.win;
  if (w.overview_open) return;
  close_popup(app);
  w.overview_open = true;
  w.state_dirty = true;
  for (const tabs::Tab& tab : w.tabs.tabs) load_tab_thumbnail(app, tab.id);
  if (app.settings.thumbnails && !app.safe_mode && w.tabs.active && active_page_shown(app)) {
    capture_page(app, *w.tabs.active);
    w.overview_due = app.platform.now() + kSnapshotWait;
    bring_deadline_forward(app, *w.overview_due);
    return;
  }
  finish_overview_open(app);
}

void finish_overview_open(App& app) {
  WindowRecord& w = app.win;
  w.overview_due.reset();
  if (!w.overview_open) return;
  for (auto& [id, view] : w.views)
    if (view.shown) hide_view(view);
  sync_side_view_visibility(app);
  // The chrome floats inside the window, never in a window of its own, so
  // its view takes the keyboard.
  if (w.shell_view) w.shell_view->focus();
  post_to_shell(app, {{"type", "overviewReady"}});
  w.state_dirty = true;
}

void close_overview(App& app, std::optional<uint64_t> activate) {
  WindowRecord& w = app.win;
  if (!w.overview_open) return;
  w.overview_open = false;
  w.overview_due.reset();
  sync_side_view_visibility(app);
  if (const std::optional<uint64_t> shown = activate ? activate : w.tabs.active) {
    activate_tab(app, *shown);
    focus_content(app);
  }
  w.state_dirty = true;
}

}  // namespace orvel::win
