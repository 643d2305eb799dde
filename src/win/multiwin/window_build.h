#pragma once

// The native pieces of a browser window: the window itself, the popup
// layer's borderless child window, and the views of the chrome page and of
// the popup page. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "core/result.h"
#include "platform/platform.h"
#include "win/app/app.h"
#include "win/app/internal_origin.h"

namespace orvel::win {

// Where the window buttons sit over the chrome page, in points.
inline constexpr double kButtonInsetX = 6, kButtonInsetY = 23;

// A hidden browser window of `w` × `h` points; the platform places it when
// no position (physical pixels) is given. Every kind is an ordinary
// top-level window.
Result<std::unique_ptr<platform::Window>> create_browser_window(platform::Platform& platform,
                                                                std::optional<platform::PointPx> pos, WindowKind kind,
                                                                double w, double h);

// The popup layer's hidden child window of `browser`.
Result<std::unique_ptr<platform::Window>> create_popup_window(platform::Platform& platform, platform::Window& browser);

// The chrome page over the whole of `window`; its messages become ShellIpc
// of window `window_id`. `origin` serves its requests; without the
// application's image store its pages show no tab icons or thumbnails.
Result<std::unique_ptr<platform::WebView>> create_chrome_view(platform::Platform& platform, platform::Window& window,
                                                              const AppProxy& proxy, uint32_t window_id,
                                                              platform::WebView* related, InternalOrigin origin);

// The popup page filling `popup_window`; its messages become PopupIpc of
// window `window_id`.
Result<std::unique_ptr<platform::WebView>> create_popup_view(platform::Platform& platform,
                                                             platform::Window& popup_window, const AppProxy& proxy,
                                                             uint32_t window_id, platform::WebView* related,
                                                             InternalOrigin origin);

}  // namespace orvel::win
