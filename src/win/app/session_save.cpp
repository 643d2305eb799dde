/*
 * Turns the open windows into one saved session and writes it to disk. save_session gathers the
 * normal windows, orders them, converts each through saved_window, and puts the first at the
 * session's root and the others in its window list. Held tabs are added last, then the outcome
 * goes to note_save and decides whether the session stays dirty.
 */
#include "win/app/session_save.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/log/log.h"
#include "core/paths/paths.h"
#include "core/tabs/held_tabs.h"
#include "core/tabs/session_file.h"
#include "core/tabs/snapshot.h"
#include "win/app/save_notice.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

uint32_t points(int32_t px, double scale) {
  double pt = std::floor(static_cast<double>(px) / scale);
  return static_cast<uint32_t>(std::clamp(pt, 0.0, static_cast<double>(std::numeric_limits<uint32_t>::max())));
}

}  // namespace

tabs::SavedWindow saved_window(const WindowRecord& w) {
  tabs::SavedSession part = tabs::snapshot_window_session(w.tabs);
  tabs::SavedWindow saved{std::move(part.tabs), std::move(part.groups), part.active, std::move(part.collapsed_profiles),
                          part.split};
  // -1 stands for no known position; it stays for a window that is missing, maximized, fullscreen
  // or minimized, or that reports no position.
  saved.x = -1;
  saved.y = -1;
  if (!w.window) return saved;
  const platform::Window& native = *w.window;
  if (native.is(platform::Window::Maximized)) {
    // Only the flag is kept: the size on screen now is the maximized one, not the one to go back
    // to.
    saved.maximized = true;
  } else if (!native.is(platform::Window::Fullscreen) && !native.is(platform::Window::Minimized)) {
    platform::RectPx inner = native.inner_px();
    // The size is saved in points, whereas the position below is stored as reported, without
    // dividing by the scale.
    saved.width = points(inner.w, native.scale());
    saved.height = points(inner.h, native.scale());
    if (auto pos = native.outer_pos()) {
      saved.x = pos->x;
      saved.y = pos->y;
    }
  }
  return saved;
}

void save_session(App& app) {
  std::vector<const WindowRecord*> normal;
  if (app.win.kind.kind == WindowKind::Normal) normal.push_back(&app.win);
  for (const WindowRecord& w : app.windows)
    if (w.kind.kind == WindowKind::Normal) normal.push_back(&w);
  uint32_t newest = newest_normal_window(app);
  // With ids 2, 5 and 7 and 5 the newest, the order is 5, 2, 7. If the newest id is not in the
  // list, plain ascending order remains.
  std::sort(normal.begin(), normal.end(), [&](const WindowRecord* a, const WindowRecord* b) {
    if ((a->id == newest) != (b->id == newest)) return a->id == newest;
    return a->id < b->id;
  });

  tabs::SavedSession session;
  for (size_t i = 0; i < normal.size(); ++i) {
    tabs::SavedWindow saved = saved_window(*normal[i]);
    if (i == 0) {
      session.tabs = std::move(saved.tabs);
      session.groups = std::move(saved.groups);
      session.active = saved.active;
      session.collapsed_profiles = std::move(saved.collapsed_profiles);
      session.split = saved.split;
    } else {
      session.windows.push_back(std::move(saved));
    }
  }
  // Must follow the loop, which assigns the root's tabs and would overwrite any put there earlier.
  tabs::put_back_held_tabs(session, app.held_tabs);

  Status written = tabs::save_session_file(paths::data_dir() / "session.json", session);
  // Reported before the check, so that a success reaches the list of unsaved data too.
  note_save(app, saved_data::kSession, written);
  if (!written) {
    log::error(kTarget, "lưu phiên thất bại: " + written.message());
    return;
  }
  app.session_dirty = false;
}

}  // namespace orvel::win
