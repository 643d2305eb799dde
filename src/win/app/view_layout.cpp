#include "win/app/view_layout.h"

#include "win/app/layout.h"
#include "win/app/split_layout.h"

namespace orvel::win {

void relayout(App& app) {
  if (!app.win.window) return;
  if (app.win.shell_view) app.win.shell_view->place(chrome_frame(app));
  layout_split_views(app, false, 0);
}

}  // namespace orvel::win
