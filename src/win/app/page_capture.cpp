#include "win/app/page_capture.h"

#include "core/tabs/store.h"
#include "win/app/tab_lifecycle.h"
#include "win/content/view_ops.h"

namespace orvel::win {
namespace {

// How long a crash counts as one during a snapshot.
constexpr uint32_t kCaptureRiskMs = 2500;

}  // namespace

void capture_page(App& app, uint64_t id) {
  if (!app.settings.thumbnails || app.safe_mode) return;
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (!tab || tab->unresponsive || tab->crashed) return;
  auto view = app.win.views.find(id);
  if (view == app.win.views.end() || !view->second.shown) return;
  // A crash while the engine draws the snapshot turns the thumbnails off at
  // the next start.
  mark_doing(app, "capture", kCaptureRiskMs);
  take_view_snapshot(view->second, app.proxy);
  app.win.last_capture[id] = app.platform.now();
}

}  // namespace orvel::win
