/*
 * Opens one window for each queued action. run_one has plan_for choose place and kind, has
 * build_parts create the two native windows and two views, stores them in a new record, switches
 * to it and lets fill_window add the content. All helpers read the active window through app.win,
 * and switch_to_window changes which window that is, so the source must be measured and a torn-off
 * tab detached before the switch, and the content added after it.
 */
#include "win/multiwin/window_actions.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "core/log/log.h"
#include "core/tabs/operations.h"
#include "core/tabs/restore.h"
#include "win/app/initial_insets.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/ui_views.h"
#include "win/app/window_state.h"
#include "win/mod/startup_session.h"
#include "win/multiwin/tab_move.h"
#include "win/multiwin/window_build.h"
#include "win/multiwin/window_geometry.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::multiwin";

// Needs a native window in the active record. For a torn-off tab the caller has to switch to the
// tab's holder first, or the wrong window is measured.
SourceWindow measure(const App& app) {
  const platform::Window& w = *app.win.window;
  return {.scale = w.scale(),
          .inner = w.inner_px(),
          .outer = w.outer_pos(),
          .zoomed = w.is(platform::Window::Maximized) || w.is(platform::Window::Fullscreen),
          .top_inset = app.win.insets.top};
}

// The native pieces of a new window, closed again when dropped unused.
struct WindowParts {
  std::unique_ptr<platform::Window> window, popup_window;
  std::unique_ptr<platform::WebView> shell_view, popup_view;

  // The destructor below suppresses the implicit moves, and build_parts needs them to return the
  // parts in a Result.
  WindowParts() = default;
  WindowParts(WindowParts&&) = default;
  WindowParts& operator=(WindowParts&&) = default;
  // Views go before the windows that hold them. Once run_one has moved the pieces into a record
  // the pointers here are null, and the destructor closes nothing.
  ~WindowParts() {
    shell_view.reset();
    popup_view.reset();
    if (popup_window) popup_window->close();
    if (window) window->close();
  }
};

// Each early return destroys `parts` and so closes what was built up to then. The order follows
// the needs of the pieces: the shell view sits in the window, the popup window is owned by it, and
// the popup view takes both the popup window and the shell view.
Result<WindowParts> build_parts(App& app, const WindowPlace& place, WindowKind kind, uint32_t id) {
  WindowParts parts;
  auto window = create_browser_window(app.platform, place.pos, kind, place.w, place.h);
  if (!window) return window.error();
  parts.window = std::move(*window);
  auto shell =
      create_chrome_view(app.platform, *parts.window, app.proxy, id, live_ui_view(app), app_internal_origin(app));
  if (!shell) return shell.error();
  parts.shell_view = std::move(*shell);
  auto popup_window = create_popup_window(app.platform, *parts.window);
  if (!popup_window) return popup_window.error();
  parts.popup_window = std::move(*popup_window);
  auto popup = create_popup_view(app.platform, *parts.popup_window, app.proxy, id, parts.shell_view.get(),
                                 app_internal_origin(app));
  if (!popup) return popup.error();
  parts.popup_view = std::move(*popup);
  return parts;
}

// app.windows does not contain the active window, so that one is counted separately. With a small
// window active and one small and one normal window parked the result is 2; the window about to
// open is not included.
uint64_t small_windows(const App& app) {
  auto small = [](const WindowRecord& w) { return w.kind.kind == WindowKind::Small; };
  return static_cast<uint64_t>(small(app.win)) +
         static_cast<uint64_t>(std::count_if(app.windows.begin(), app.windows.end(), small));
}

// Prefers the screen under the pointer, then the one the active window is on. The index is checked
// against the list fetched here before it is used; with neither screen found the placement gets
// none.
std::optional<platform::Screen> screen_for_small_window(App& app) {
  const std::vector<platform::Screen> screens = app.platform.screens();
  if (auto under = screen_at(app.platform.cursor_px(), screens)) return under;
  if (!app.win.window) return std::nullopt;
  const std::optional<size_t> index = app.platform.screen_of(*app.win.window);
  if (!index || *index >= screens.size()) return std::nullopt;
  return screens[*index];
}

// Size, place and kind of the window an action opens; none drops it.
struct Plan {
  WindowPlace place;
  WindowKind kind;
};

// A torn-off tab's plan leaves the window holding the tab active; nothing
// moves before the new window stands.
std::optional<Plan> plan_for(App& app, const PendingWindowAction& action) {
  using A = PendingWindowAction;
  return std::visit(
      [&](const auto& a) -> std::optional<Plan> {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, A::NewWindow> || std::is_same_v<T, A::NewWindowWithUrl>) {
          return Plan{new_window_place(measure(app)), {}};
        } else if constexpr (std::is_same_v<T, A::TabToNewWindow>) {
          const std::optional<uint32_t> holder = window_of_tab(app, a.tab);
          // The switch comes before the size check, so app.win is the holder when its tabs are
          // counted and when it is measured below. A window's sole tab is not torn off, as that
          // would only leave an empty window behind; the action is dropped.
          if (!holder || !switch_to_window(app, *holder) || app.win.tabs.tabs.size() < 2) return std::nullopt;
          const SourceWindow source = measure(app);
          const std::optional<platform::PointPx> cursor =
              a.at_cursor ? std::optional(app.platform.cursor_px()) : std::nullopt;
          return Plan{tab_window_place(source, cursor), {}};
        } else if constexpr (std::is_same_v<T, A::RestoreWindow>) {
          return Plan{
              restored_window_place(a.saved.width, a.saved.height, a.saved.x, a.saved.y, app.platform.screens()), {}};
        } else if constexpr (std::is_same_v<T, A::SmallWindow>) {
          return Plan{small_window_place(screen_for_small_window(app), small_windows(app)), {WindowKind::Small, 0}};
        } else {
          // The window active now becomes the parent. peek_link finds the peek window again by
          // this id, and closing the parent closes it too.
          return Plan{peek_window_place(measure(app)), {WindowKind::Peek, app.win.id}};
        }
      },
      action.value);
}

std::optional<std::string> address_of(const std::string& url) {
  return url.empty() ? std::nullopt : std::optional(url);
}

// Brings the new normal window forward and into the focus order.
void focus_new_normal_window(App& app) {
  note_window_focus(app, app.win.id);
  app.win.window->bring_to_front();
}

// The first content of the new (active) window; `from` is the window the
// action was taken up in.
void fill_window(App& app, const PendingWindowAction& action, std::optional<MovingTab> moving, uint32_t from) {
  using A = PendingWindowAction;
  std::visit(
      [&](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, A::NewWindow>) {
          open_tab(app, std::nullopt, std::nullopt, a.incognito, std::nullopt, true);
          focus_new_normal_window(app);
        } else if constexpr (std::is_same_v<T, A::NewWindowWithUrl>) {
          open_tab(app, address_of(a.url), a.profile, false, std::nullopt, true);
          focus_new_normal_window(app);
        } else if constexpr (std::is_same_v<T, A::TabToNewWindow>) {
          // `moving` is empty when the tab was not found at detaching; the window then starts with
          // a new tab instead of none.
          if (moving)
            move_tab_to_new_window(app, std::move(*moving));
          else
            open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true);
          focus_new_normal_window(app);
        } else if constexpr (std::is_same_v<T, A::RestoreWindow>) {
          // The whole store is replaced, so this has to come before the check for an active tab; a
          // saved window that yields none gets a new tab.
          app.win.tabs = tabs::build_tab_store(a.saved, profile_ids(app), false, app.win.id, log::epoch_ms_now());
          reset_lost_spaces(app.settings, app.win.tabs);
          if (a.saved.maximized) app.win.window->set(platform::Window::Maximized, true);
          if (app.win.tabs.active)
            activate_tab(app, *app.win.tabs.active);
          else
            open_tab(app, std::nullopt, std::nullopt, false, std::nullopt, true);
          // A restored window does not keep the focus: the window the action was taken up in
          // becomes active again and comes to the front.
          if (switch_to_window(app, from) && app.win.window) app.win.window->bring_to_front();
        } else if constexpr (std::is_same_v<T, A::SmallWindow>) {
          // Small and peek windows are raised without note_window_focus, so opening one does not
          // enter it into the focus order here.
          app.win.window->bring_to_front();
          open_tab(app, address_of(a.url), std::nullopt, false, std::nullopt, true);
        } else {
          app.win.window->bring_to_front();
          open_tab(app, address_of(a.url), a.profile, a.incognito, std::nullopt, true);
          app.win.window_timer = app.platform.now() + std::chrono::milliseconds(150);
          // The deadline is only ever brought nearer: one 40 ms away stays, one a second away
          // becomes 150 ms.
          app.win.deadline = std::min(app.win.deadline, *app.win.window_timer);
        }
      },
      action.value);
}

void run_one(App& app, const PendingWindowAction& action) {
  // plan_for may switch to the window holding a torn-off tab, so both failure paths go back to
  // this one.
  const uint32_t before = app.win.id;
  const std::optional<Plan> plan = plan_for(app, action);
  if (!plan) {
    switch_to_window(app, before);
    return;
  }
  // Read after planning, so for a torn-off tab this is the tab's holder and can differ from
  // `before`.
  const uint32_t from = app.win.id;
  const uint32_t id = app.next_window_id;

  // Built whole before anything moves: a torn-off tab stays where it is,
  // as it is, when any piece fails.
  Result<WindowParts> parts = build_parts(app, plan->place, plan->kind, id);
  if (!parts) {
    log::error(kTarget, fmt::format("không mở được cửa sổ mới: {}", parts.message()));
    switch_to_window(app, before);
    return;
  }
  std::optional<MovingTab> moving;
  // app.win is still the holder here, as detach_tab_view requires; after the switch below it would
  // look for the tab in the new window.
  if (const auto* torn = std::get_if<PendingWindowAction::TabToNewWindow>(&action.value))
    moving = detach_tab_view(app, torn->tab);

  // The number is used up only once all pieces exist; a failed build leaves it for the next
  // action.
  ++app.next_window_id;
  WindowRecord record;
  record.id = id;
  record.kind = plan->kind;
  record.tabs = tabs::empty_tab_store(id);
  record.window = std::move(parts->window);
  record.popup_window = std::move(parts->popup_window);
  record.shell_view = std::move(parts->shell_view);
  record.popup_view = std::move(parts->popup_view);
  record.insets = initial_insets(app.settings);
  record.deadline = app.platform.now();
  // The record first joins the parked windows, from where the switch makes it app.win. The log
  // adds one for the active window: with two parked it reports three.
  app.windows.push_back(std::move(record));
  switch_to_window(app, id);
  log::info(kTarget, fmt::format("mở cửa sổ {} ({} cửa sổ)", id, app.windows.size() + 1));

  app.win.scale = app.win.window->scale();
  apply_window_state(app);
  app.win.window->show(true);
  app.win.window->set_button_inset(kButtonInsetX, kButtonInsetY);
  set_chrome_mode(app);

  fill_window(app, action, std::move(moving), from);
  app.win.state_dirty = true;
  app.session_dirty = true;
}

}  // namespace

// Each action starts from the window the one before left active, so of two NewWindow actions in a
// row the second is placed relative to the first one's window.
void run_window_actions(App& app, std::vector<PendingWindowAction> actions) {
  for (const PendingWindowAction& action : actions) run_one(app, action);
}

}  // namespace orvel::win
