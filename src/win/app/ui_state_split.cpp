/*
 * Turns the split of the active window into the chrome page's CSS pixels. Rectangles start in
 * window points and are divided by the chrome's zoom, while the window size starts in device
 * pixels and needs the backing scale taken out first.
 */
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "win/app/layout.h"
#include "win/app/split_geometry.h"
#include "win/app/split_layout.h"
#include "win/app/ui_state_parts.h"

namespace orvel::win {

namespace {

double chrome_scale(const App& app) {
  return app.win.ui_scale > 0 ? app.win.ui_scale : 1;
}

// The drop area for a dragged tab: the content rectangle, not reaching up
// under the chrome's top band.
platform::RectPt drop_rect(const platform::RectPt& content, const Insets& insets) {
  // A top inset that is not a number leaves the content's own top. Otherwise the lower edge stays
  // put: content at y 40, 600 high, with an inset of 100 gives y 100 and height 540. An inset
  // below the content gives height 0, not a negative one.
  const double top = std::isnan(insets.top) ? content.y : std::max(content.y, insets.top);
  return {content.x, top, content.w, std::max(content.y + content.h - top, 0.0)};
}

}  // namespace

json::Value split_rect_json(const platform::RectPt& rect, double scale) {
  const double k = scale > 0 ? scale : 1;
  return {{"x", rect.x / k}, {"y", rect.y / k}, {"w", rect.w / k}, {"h", rect.h / k}};
}

json::Value split_json(const App& app) {
  const double k = chrome_scale(app);
  const platform::RectPt content = content_rect_points(app);
  const platform::RectPx inner = app.win.window->inner_px();
  const double backing = app.win.window->scale();
  const auto& split = app.win.tabs.split;
  const auto shown = shown_split_pair(app);

  json::Value out = json::Value::object();
  out["enabled"] = app.settings.split_view;
  // The stored pair is reported even while it is not on screen; "shown" and the panes below follow
  // shown_split_pair instead.
  out["pair"] = split && app.settings.split_view ? json::Value::array({split->a, split->b}) : json::Value(nullptr);
  out["shown"] = shown.has_value();
  out["preview"] = app.win.split_pending ? json::Value(app.win.split_pending->dragged) : json::Value(nullptr);
  out["drop"] = split_rect_json(drop_rect(content, app.win.insets), k);
  // 3000 device pixels at a backing scale of 2 and a zoom of 1.5 come out as 1000.
  out["win"] = {{"w", inner.w / backing / k}, {"h", inner.h / backing / k}};
  // The page reads the panes only while they are shown; the keys are
  // always there.
  out["a"] = shown ? json::Value(shown->first) : json::Value(nullptr);
  out["b"] = shown ? json::Value(shown->second) : json::Value(nullptr);
  out["left"] = nullptr;
  out["right"] = nullptr;
  out["gap"] = nullptr;
  if (shown) {
    const SplitPanes panes = split_panes(content, shown_split_ratio(app));
    out["left"] = split_rect_json(panes.left, k);
    out["right"] = split_rect_json(panes.right, k);
    out["gap"] = split_rect_json(panes.gap, k);
  }
  return out;
}

}  // namespace orvel::win
