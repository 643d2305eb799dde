#include "win/app/view_layout.h"

#include "win/app/layout.h"
#include "win/app/page_feature_config.h"
#include "win/app/split_layout.h"
#include "win/side/side_views.h"

namespace orvel::win {

void relayout(App& app) {
  if (!app.win.window) return;
  if (app.win.shell_view) app.win.shell_view->place(chrome_frame(app));
  layout_split_views(app, false, 0);
  sync_side_view_visibility(app);
  // Pages under a floating toolbar start below it: they learn its new height.
  const uint32_t toolbar = toolbar_height_px(app);
  if (toolbar != app.win.toolbar_px) {
    app.win.toolbar_px = toolbar;
    send_page_config_to_tabs(app);
  }
}

}  // namespace orvel::win
