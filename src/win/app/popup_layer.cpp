#include "win/app/popup_layer.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/crash/breadcrumbs.h"
#include "core/json/sink.h"
#include "win/app/popup_place.h"

namespace orvel::win {

namespace {

std::string compact(const json::Value& value) {
  return json::write_text(value, json::Layout::Compact);
}

// The page's placement attribute: the side the popup eases in from.
const char* place_attribute(std::string_view placement) {
  if (placement == "below-end") return "end";
  if (placement == "right") return "right";
  if (placement == "above") return "above";
  if (placement == "point") return "point";
  return "below";
}

// The kinds whose last size is remembered, so that they show in the same
// frame as the click that opens them.
bool size_cached(std::string_view kind) {
  return kind == "menu" || kind == "profiles";
}

// Where on its screen the browser window's popups may reach: the work
// area of the screen the window is on, else of the main one.
std::optional<platform::RectPx> work_area_of(App& app, const platform::Window& window) {
  const std::vector<platform::Screen> screens = app.platform.screens();
  if (screens.empty()) return std::nullopt;
  const size_t index = app.platform.screen_of(window).value_or(0);
  const platform::Screen& screen = screens[index < screens.size() ? index : 0];
  return screen.work.w > 0 && screen.work.h > 0 ? screen.work : screen.frame;
}

void run_in_popup(App& app, const std::string& script) {
  if (app.win.popup_view) app.win.popup_view->evaluate(script, platform::ScriptWorld::Page);
}

}  // namespace

void open_popup(App& app, std::string kind, const ipc::Rect& anchor, json::Value data, bool focus,
                std::string placement) {
  auto& w = app.win;
  w.popup_hide_at.reset();
  w.popup_seq += 1;
  // A popup replacing one on screen stays on screen: it neither fades nor
  // starts its shown time again.
  const auto shown_at = w.popup ? w.popup->shown_at : std::nullopt;
  w.popup = PopupState{.kind = std::move(kind),
                       .shown_at = shown_at,
                       .placement = std::move(placement),
                       .anchor = anchor,
                       .data = std::move(data),
                       .focus = focus};
  render_popup(app);
  if (!size_cached(w.popup->kind)) return;
  if (auto it = app.popup_sizes.find(w.popup->kind); it != app.popup_sizes.end())
    place_popup(app, w.popup_seq, it->second.w, it->second.h);
}

void render_popup(App& app) {
  if (!app.win.popup) return;
  const PopupState& p = *app.win.popup;
  run_in_popup(app, fmt::format("document.documentElement.dataset.os='linux';"
                                "document.documentElement.dataset.motion='{}';"
                                "document.documentElement.dataset.place='{}';"
                                "window.__popupRender && window.__popupRender({}, {}, {});",
                                app.settings.motion ? "on" : "off", place_attribute(p.placement), app.win.popup_seq,
                                compact(json::Value(p.kind)), compact(p.data)));
}

void update_popup(App& app, json::Value data) {
  if (!app.win.popup) return;
  const std::string script =
      fmt::format("window.__popupUpdate && window.__popupUpdate({}, {});", app.win.popup_seq, compact(data));
  app.win.popup->data = std::move(data);
  run_in_popup(app, script);
}

void place_popup(App& app, uint64_t seq, double w, double h) {
  auto& win = app.win;
  if (!win.popup || seq != win.popup_seq || !win.window) return;
  PopupState& p = *win.popup;
  if (size_cached(p.kind)) app.popup_sizes[p.kind] = PopupPageSize{w, h};

  const double s = win.window->scale();
  const platform::RectPx inner = win.window->inner_px();
  const PopupPlacement at = place_popup_frame({.placement = p.placement,
                                               .w = w,
                                               .h = h,
                                               .anchor = p.anchor,
                                               .area_w = inner.w / s,
                                               .area_h = inner.h / s,
                                               .origin = {inner.x, inner.y},
                                               .scale = s,
                                               .ui_scale = win.ui_scale,
                                               .popup_scale = win.popup_scale,
                                               .work_area = work_area_of(app, *win.window)});
  crash::add_breadcrumb(fmt::format("popup {} {}x{} @{},{} s={:.2f} fa={:.2f} fp={:.2f}", p.kind, at.frame.w,
                                    at.frame.h, at.frame.x, at.frame.y, s, win.ui_scale, at.zoom));

  if (win.popup_window) {
    platform::Window& popup = *win.popup_window;
    popup.set_frame_px(at.frame);
    // The page covers the whole window; a view never placed stays hidden
    // and without a size, and the window would show nothing.
    if (win.popup_view) win.popup_view->place({0, 0, at.frame.w / s, at.frame.h / s});
    // Owned before it maps, so the window manager stacks it over the
    // browser window from its first frame.
    popup.attach_to_owner();
    popup.show(p.focus);
  }
  if (!p.shown_at) p.shown_at = app.platform.now();
  run_in_popup(app, fmt::format("window.__popupPlaced && window.__popupPlaced({});", seq));
  if (p.focus && win.popup_view) win.popup_view->focus();
}

}  // namespace orvel::win
