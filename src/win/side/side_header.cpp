/*
 * Creates the header's web view on first need and resets the exchange with its page, so that
 * push_side_state sends nothing until the new page reports ready.
 */
#include "win/side/side_header.h"

#include "win/app/ui_views.h"

namespace orvel::win {

Status ensure_side_header(App& app) {
  if (app.side.header) return {};
  if (!app.win.window) return fail("the window has no native window");
  auto make = [](std::string text) { return AppEvent(AppEvent::SideIpc{std::move(text)}); };
  // The 10 by 10 frame only serves creation; sync_side_view_visibility places the header properly.
  platform::ViewSpec spec = ui_view_spec("sidepanel", app.proxy, make, live_ui_view(app),
                                         platform::RectPt{0, 0, 10, 10}, app_internal_origin(app));
  spec.name = "side";
  Result<std::unique_ptr<platform::WebView>> built = app.platform.create_view(*app.win.window, std::move(spec));
  if (!built) return fail(built.message());
  app.side.header = std::move(built).value();
  app.side.header_ready = false;
  app.side.last_sent.clear();
  return {};
}

}  // namespace orvel::win
