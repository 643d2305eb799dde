#include "win/multiwin/window_close.h"

#include "win/multiwin/window_list.h"

namespace orvel::win {

void close_window(App& app) {
  app.close_pending = false;
  const bool normal = app.win.kind.kind == WindowKind::Normal;
  if ((normal && !parked_normal_window(app)) || (!normal && app.windows.empty())) {
    app.quit = true;
    return;
  }
  // Windows besides the last normal one come with the windows the loop
  // opens; until then no other window exists to close.
}

}  // namespace orvel::win
