/*
 * Builds the page helper's configuration from the app's present state and delivers it in two ways:
 * baked into the helper's scripts, or evaluated in views already running. A running page keeps the
 * configuration it was given until another is sent.
 */
#include "win/app/page_feature_config.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>

#include "win/content/view_ops.h"
#include "win/ui_assets.h"

namespace orvel::win {
namespace {

page::PageConfig config_for(const App& app, bool side_app) {
  return page::page_config_from(app.settings, app.content->shared.shields, app.safe_mode, toolbar_height_px(app),
                                app.win.kind.kind == WindowKind::Peek, side_app);
}

}  // namespace

std::string_view page_script(std::string_view name) {
  const std::vector<UiAsset>& scripts = page_script_assets();
  const auto it = std::ranges::find(scripts, name, &UiAsset::path);
  // The result points at the asset's own bytes; nothing is copied.
  return it == scripts.end() ? std::string_view() : it->bytes;
}

uint32_t toolbar_height_px(const App& app) {
  const WindowRecord& w = app.win;
  if (!w.float_chrome || app.settings.tab_layout != TabLayout::Horizontal || w.fullscreen_tab || w.fullscreen) return 0;
  // An inset of 40 at scale 1.25 gives 50 device pixels.
  const double px = std::round(w.insets.top * w.scale);
  // Written as a negation so that NaN also ends as 0.
  if (!(px > 0)) return 0;
  // Casting a double too large for uint32_t is undefined, hence the clamp.
  return px >= static_cast<double>(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                                         : static_cast<uint32_t>(px);
}

page::PageConfig page_feature_config(const App& app) {
  return config_for(app, false);
}

page::PageConfig side_app_page_config(const App& app) {
  return config_for(app, true);
}

page::PageHelper page_helper_for(const page::PageConfig& config) {
  return page::build_page_helper({.helper = page_script("helper.js"), .page_world = page_script("page_world.js")},
                                 config);
}

void send_page_config(ContentView& view, const page::PageConfig& config) {
  // One script text serves both worlds, which do not share their script variables.
  const std::string js = page::page_config_update_script(config);
  evaluate_script(view, js);
  evaluate_page_script(view, js);
}

void send_page_config_to_tabs(App& app) {
  const page::PageConfig config = page_feature_config(app);
  // Tabs without a live view are skipped.
  for (auto& [id, view] : app.win.views)
    if (view.view) send_page_config(view, config);
}

}  // namespace orvel::win
