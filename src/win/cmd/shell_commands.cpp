/*
 * Answers what the chrome page reports and asks about its own window. The viewport width it
 * reports gives a display scale, which is kept on the window record and turns the page's pixels
 * into window points, here for the content insets and in other commands for dragged widths. Window
 * actions act on the platform window directly, while quit and close only raise a flag on the app.
 * A shortcut is looked up by name and posted as an event instead of being run here.
 */
#include "win/cmd/shell_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/log/log.h"
#include "core/shortcuts/shortcut_action.h"
#include "win/app/keyboard_focus.h"
#include "win/app/layout.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::commands";
constexpr double kMaxInset = 4000;

std::string optional_number(std::optional<double> value) {
  return value ? fmt::format("Some({})", *value) : "None";
}

// Clamping would let NaN through, so a non-finite inset becomes 0 first. Negative results also end
// at 0, and 40 CSS pixels at scale 1.25 give 50 points.
double scaled_inset(double css, double scale) {
  if (!std::isfinite(css)) return 0;
  return std::clamp(css * scale, 0.0, kMaxInset);
}

std::optional<platform::Edge> edge_named(std::string_view dir) {
  using platform::Edge;
  if (dir == "e") return Edge::E;
  if (dir == "n") return Edge::N;
  if (dir == "s") return Edge::S;
  if (dir == "w") return Edge::W;
  if (dir == "ne") return Edge::NE;
  if (dir == "nw") return Edge::NW;
  if (dir == "se") return Edge::SE;
  if (dir == "sw") return Edge::SW;
  return std::nullopt;
}

}  // namespace

double chrome_ui_scale(double window_pt, std::optional<double> vw) {
  // A missing, non-finite or under-200 viewport width counts as ratio 1, which also rules out
  // dividing by zero. A 1200 point window with a 960 pixel viewport gives 1.25; with 1180 pixels
  // the ratio is about 1.017, close enough to stay 1.
  const double ratio = vw && std::isfinite(*vw) && *vw >= 200 ? window_pt / *vw : 1.0;
  if (ratio < 0.5 || ratio > 3.0 || std::abs(ratio - 1) <= 0.03) return 1.0;
  return std::round(ratio * 100) / 100;
}

void handle_command(CommandEnv& env, const ipc::cmd::Ready&) {
  // A page that says it is ready has started afresh and holds no state.
  env.app.win.shell_ready = true;
  env.app.win.shell_picture = {};
  env.app.win.state_dirty = true;
  // The exchange clears the request, so a later reload of the page does not take the focus again.
  if (std::exchange(env.app.win.omnibox_focus_pending, false)) focus_shell_view(env.app);
}

void handle_command(CommandEnv& env, const ipc::cmd::ContentInsets& cmd) {
  WindowRecord& win = env.app.win;
  const double scale = chrome_ui_scale(content_scale(env.app), cmd.vw);
  // Compared before the new scale is stored, so repeated reports of the same scale are logged
  // once.
  if (scale != 1.0 && std::abs(scale - win.ui_scale) > 0.001)
    log::info(kTarget,
              fmt::format("giao diện hiển thị theo tỉ lệ {:.2f} so với cửa sổ (dpr {}); quy đổi lại vị trí trang",
                          scale, optional_number(cmd.dpr)));
  win.ui_scale = scale;
  win.insets = {scaled_inset(cmd.left, scale), scaled_inset(cmd.top, scale), scaled_inset(cmd.right, scale),
                scaled_inset(cmd.bottom, scale)};
  env.services.relayout(env.app);
}

void handle_command(CommandEnv& env, const ipc::cmd::Window& cmd) {
  App& app = env.app;
  platform::Window* window = app.win.window.get();
  const bool peek = app.win.kind.kind == WindowKind::Peek;
  if (cmd.action == "quit") {
    app.quit = true;
  } else if (cmd.action == "close") {
    app.close_pending = true;
  } else if (cmd.action == "fullscreen") {
    env.services.toggle_fullscreen(app);
  } else if (!window) {
    // Quit, close and fullscreen are matched above because they need no platform window; the
    // branches below dereference it.
    return;
  } else if (cmd.action == "drag") {
    env.services.close_popup(app);
    // The window manager may refuse the drag (no button pressed any more).
    (void)window->begin_move_drag();
  } else if (cmd.action == "resize") {
    const auto edge = cmd.dir ? edge_named(*cmd.dir) : std::nullopt;
    // An unknown or absent direction starts no resize, nor does a maximized window.
    if (edge && !window->is(platform::Window::Maximized)) window->begin_resize_drag(*edge);
  } else if (cmd.action == "minimize") {
    if (!peek) window->set(platform::Window::Minimized, true);
  } else if (cmd.action == "maximize") {
    if (peek) return;
    window->set(platform::Window::Maximized, !window->is(platform::Window::Maximized));
    app.win.state_dirty = true;
  }
}

void handle_command(CommandEnv& env, const ipc::cmd::Shortcut& cmd) {
  const ShortcutCode code = shortcut_action(cmd.name);
  if (code.action == ShortcutAction::None) return;
  (void)send_app_event(env.app.proxy,
                       AppEvent::Shortcut{.window = env.app.win.id, .action = code.action, .index = code.index});
}

}  // namespace orvel::win
