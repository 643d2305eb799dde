// Building a tab's web view.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/log/log.h"
#include "core/omnibox/internal_pages.h"
#include "core/tabs/store.h"
#include "win/app/layout.h"
#include "win/app/page_feature_config.h"
#include "win/app/tab_lifecycle.h"
#include "win/app/ui_views.h"
#include "win/app/view_background.h"
#include "win/content/view_ops.h"
#include "win/extensions/extension_engine.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";
// Gathers the request from the tab, the settings and the window's current layout. A tab with an
// empty address opens the new-tab page, and a window without a native window is an error rather
// than a crash.
Result<ContentView> build_view(App& app, const tabs::Tab& tab, const platform::Bytes& history) {
  if (!app.win.window) return fail("the window has no native window");
  page::PageHelper helper = page_helper_for(page_feature_config(app));
  ContentViewRequest request{
      .profile_key = "orvel-" + tab.profile,
      .url = tab.url.empty() ? omnibox::internal_page_url("newtab") : tab.url,
      .history = history,
      .page_helper = std::move(helper.helper),
      .page_world_helper = std::move(helper.page_world),
      .frame = content_rect_points(app),
      .view_id = tab.id,
      .incognito = tab.incognito,
      .theme = app.settings.theme,
      .dev_tools = app.settings.dev_tools,
      .origin = app_internal_origin(app),
  };
  return create_content_view(request, app.platform, *app.win.window, app.proxy, app.content);
}

}  // namespace

// Returns true at once when the tab already has a view, and `history` is then ignored. False means
// an unknown id or a failed build; the tab then keeps its sleeping and crashed marks, so a later
// call can try again.
bool ensure_tab_view(App& app, uint64_t id, const platform::Bytes& history) {
  if (app.win.views.contains(id)) return true;
  tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, id);
  if (!tab) return false;
  Result<ContentView> built = build_view(app, *tab, history);
  if (!built) {
    log::error(kTarget, fmt::format("tạo tab {} thất bại: {}", id, built.message()));
    return false;
  }
  ContentView view = std::move(built).value();
  view.view->set_background(view_background(app));
  // A zoom within 0.01 of 1.0 is left at the default: 1.005 is skipped, 1.1 is applied. This has
  // to precede the next line, which moves the view away.
  if (std::abs(tab->zoom - 1.0) > 0.01) set_page_zoom(view, tab->zoom, app.proxy);
  app.win.views.insert_or_assign(id, std::move(view));
  // Cleared only once the view is in the map, so a tab marked awake here has one.
  tab->sleeping = false;
  tab->crashed = false;
  if (!tab->incognito) extensions_unsupported(app, tab->profile);
  return true;
}

}  // namespace orvel::win
