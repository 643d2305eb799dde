// The floating window of the mini player: opening it where it was last
// left, closing it, and what its own events mean.

#include <fmt/format.h>

#include "core/log/log.h"
#include "win/app/ui_views.h"
#include "win/app/view_background.h"
#include "win/media/mini_player.h"
#include "win/media/mini_player_place.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::media";
constexpr double kWidth = 384, kHeight = 132;  // points

Result<std::unique_ptr<platform::Window>> create_mini_window(platform::Platform& platform) {
  return platform.create_window({.title = "Orvel — Đang phát",
                                 .w = kWidth,
                                 .h = kHeight,
                                 .min_w = 0,
                                 .min_h = 0,
                                 .kind = platform::WindowSpec::Floating,
                                 .class_name = "orvel-mini"});
}

void place_mini_window(App& app, platform::Window& window) {
  // The window has no frame: its outer size is its inner size.
  const platform::RectPx inner = window.inner_px();
  const std::vector<platform::Screen> screens = app.platform.screens();
  const std::optional<size_t> home = app.win.window ? app.platform.screen_of(*app.win.window) : std::nullopt;
  if (auto pos = mini_player_position(app.settings.mini_player_pos, screens, home, inner.w, inner.h))
    window.set_outer_pos(*pos);
}

Result<std::unique_ptr<platform::WebView>> create_mini_view(App& app, platform::Window& window) {
  auto make = [](std::string text) { return AppEvent(AppEvent::MiniIpc{std::move(text)}); };
  return app.platform.create_view(
      window, ui_view_spec("mini", app.proxy, make, live_ui_view(app), std::nullopt, app_internal_origin(app)));
}

}  // namespace

void open_mini_player(App& app) {
  MediaState& media = app.media;
  if (media.mini_window) return;
  auto window = create_mini_window(app.platform);
  if (!window) {
    log::error(kTarget, fmt::format("không mở được trình phát nổi: {}", window.message()));
    return;
  }
  place_mini_window(app, **window);
  auto view = create_mini_view(app, **window);
  if (!view) {
    log::error(kTarget, fmt::format("không tạo được giao diện trình phát nổi: {}", view.message()));
    (*window)->close();
    return;
  }
  // Where the desktop cannot show through, the page sits on the colour of
  // the browser's pages instead.
  if (!(*window)->transparent()) (*view)->set_background(view_background(app));
  // A view stays hidden until it is placed: the page fills the window.
  (*view)->place({0, 0, kWidth, kHeight});
  // In front, but the keyboard stays where the user is.
  (*window)->show(false);
  media.mini_window = std::move(*window);
  media.mini_view = std::move(*view);
  media.mini_ready = false;
  media.mini_pushed.clear();
  app.win.state_dirty = true;
  log::info(kTarget, "mở trình phát nổi");
}

void close_mini_player(App& app) {
  MediaState& media = app.media;
  media.mini_ready = false;
  app.mini_player_requested = false;
  media.mini_pushed.clear();
  media.mini_view.reset();
  if (media.mini_window) media.mini_window->close();
  media.mini_window.reset();
  app.win.state_dirty = true;
}

bool on_mini_player_window_event(App& app, const platform::WindowEvent& event) {
  MediaState& media = app.media;
  if (!media.mini_window || media.mini_window->id() != event.window) return false;
  switch (event.kind) {
    case platform::WindowEvent::Moved: {
      const PositionPair pos{event.pos.x, event.pos.y};
      if (app.settings.mini_player_pos != pos) {
        app.settings.mini_player_pos = pos;
        app.settings_dirty = true;
      }
      break;
    }
    case platform::WindowEvent::CloseRequested: close_mini_player(app); break;
    default: break;
  }
  return true;
}

}  // namespace orvel::win
