/*
 * Creates the four native pieces of a browser window through the platform and hands each to the
 * caller, who owns it. The browser window comes first, because the popup window names it as owner
 * and the chrome view takes its size from it. Both views wrap the text of their page's messages
 * into an AppEvent carrying the window id, which is how the receiver can tell apart pages of
 * different windows.
 */
#include "win/multiwin/window_build.h"

#include <algorithm>

#include "win/app/ui_views.h"
#include "win/multiwin/window_icon.h"

namespace orvel::win {

Result<std::unique_ptr<platform::Window>> create_browser_window(platform::Platform& platform,
                                                                std::optional<platform::PointPx> pos, WindowKind kind,
                                                                double w, double h) {
  // Small and peek windows share the lower minimum size, 360 × 300 against 640 × 420 for normal
  // ones.
  const bool normal = kind.kind == WindowKind::Normal;
  platform::WindowSpec spec{.title = "Orvel Browser",
                            .w = w,
                            .h = h,
                            .min_w = normal ? 640.0 : 360.0,
                            .min_h = normal ? 420.0 : 300.0,
                            .pos = pos,
                            .kind = platform::WindowSpec::Browser,
                            .icon_rgba = window_icon_rgba()};
  auto window = platform.create_window(spec);
  if (!window) return window.error();
  (*window)->set_button_inset(kButtonInsetX, kButtonInsetY);
  return window;
}

// The 10 × 10 size is only a start, and the minimum of 1 × 1 lets the layer be sized to small
// content. `browser` is kept as owner by address, so it has to exist before this call.
Result<std::unique_ptr<platform::Window>> create_popup_window(platform::Platform& platform, platform::Window& browser) {
  platform::WindowSpec spec{.title = "Orvel Browser",
                            .w = 10,
                            .h = 10,
                            .min_w = 1,
                            .min_h = 1,
                            .kind = platform::WindowSpec::Child,
                            .owner = &browser,
                            .class_name = "orvel-popup"};
  return platform.create_window(spec);
}

Result<std::unique_ptr<platform::WebView>> create_chrome_view(platform::Platform& platform, platform::Window& window,
                                                              const AppProxy& proxy, uint32_t window_id,
                                                              platform::WebView* related, InternalOrigin origin) {
  const double scale = window.scale();
  const platform::RectPx inner = window.inner_px();
  // Physical pixels become points: 1500 × 900 at scale 1.5 gives 1000 × 600. The floor of 1 keeps
  // the frame from being empty when the window reports no inner size.
  const platform::RectPt frame{0, 0, std::max(inner.w / scale, 1.0), std::max(inner.h / scale, 1.0)};
  // The id is captured by value, because messages arrive after this function has returned.
  auto make = [window_id](std::string text) { return AppEvent(AppEvent::ShellIpc{std::move(text), window_id}); };
  return platform.create_view(window, ui_view_spec("shell", proxy, make, related, frame, std::move(origin)));
}

Result<std::unique_ptr<platform::WebView>> create_popup_view(platform::Platform& platform,
                                                             platform::Window& popup_window, const AppProxy& proxy,
                                                             uint32_t window_id, platform::WebView* related,
                                                             InternalOrigin origin) {
  auto make = [window_id](std::string text) { return AppEvent(AppEvent::PopupIpc{std::move(text), window_id}); };
  // No frame is passed, unlike for the chrome view, which gets its rectangle computed.
  return platform.create_view(popup_window,
                              ui_view_spec("popup", proxy, make, related, std::nullopt, std::move(origin)));
}

}  // namespace orvel::win
