/*
 * Carries a right-click in a tab's page through to an open popup menu. probe_context_image may
 * first ask the page's script for an image address; the answer comes back as a ContextMenuProbed
 * event carrying the amended request, while a request that needs no probe goes straight to
 * show_context_menu. That function builds the entries, records the open menu in
 * app.tick.context_menu and opens the popup. dismiss_context_menu later reads that record to
 * decide whether a page's report may close the menu.
 */
#include "win/app/context_menu_flow.h"

#include <fmt/format.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "core/context_menu/context_menu.h"
#include "core/crash/breadcrumbs.h"
#include "core/log/log.h"
#include "core/omnibox/search_engines.h"
#include "core/tabs/security.h"
#include "win/app/layout.h"
#include "win/app/popup_layer.h"
#include "win/app/popup_state.h"
#include "win/app/split_geometry.h"
#include "win/app/split_layout.h"
#include "win/sys/native.h"

namespace orvel::win {
namespace {

constexpr auto kDismissGrace = std::chrono::milliseconds(250);
constexpr const char* kProbeScript = "(window.__orvelCtxImage||'')";

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Left and top edges inside, right and bottom outside.
bool inside(const platform::RectPx& r, platform::PointPx p) {
  // The sums are widened to 64 bits so that a far edge cannot overflow. With x = 100 and w = 50,
  // positions 100 to 149 are inside and 150 is not.
  return p.x >= r.x && int64_t{p.x} < int64_t{r.x} + r.w && p.y >= r.y && int64_t{p.y} < int64_t{r.y} + r.h;
}

bool is_web(std::string_view url) {
  return starts_with(url, "http://") || starts_with(url, "https://");
}

// The image address the page's probe answered, when it is one the menu can use.
std::optional<std::string> probed_image(const std::string& answer) {
  // Parsing with exceptions off turns a malformed answer into a discarded value, which fails the
  // string check below instead of throwing.
  const json::Value value = json::Value::parse(answer, nullptr, false);
  if (!value.is_string()) return std::nullopt;
  std::string url = value.get<std::string>();
  if (!is_web(url) && !starts_with(url, "data:image/")) return std::nullopt;
  return url;
}

ContextMenuEnv tab_env(const App& app, const tabs::Tab& tab) {
  return ContextMenuEnv{
      .engineName = std::string(omnibox::search_engine(app.settings.search_engine).name),
      .canBack = tab.can_back,
      .canForward = tab.can_forward,
      .incognito = tab.incognito,
      .internalPage = tabs::is_internal_origin_url(tab.url),
      .sidePanel = false,
      .splitOffered = app.win.kind.kind == WindowKind::Normal && app.settings.split_view,
  };
}

// Where the tab's page lies in the window, in points.
platform::RectPt pane_frame(const App& app, uint64_t tab) {
  // A tab in neither pane of the shown split, or with no split shown, gets the whole content area.
  const platform::RectPt content = content_rect_points(app);
  if (auto pair = shown_split_pair(app)) {
    const SplitPanes panes = split_panes(content, shown_split_ratio(app));
    if (pair->first == tab) return panes.left;
    if (pair->second == tab) return panes.right;
  }
  return content;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) {
    if (!out.empty()) out += ',';
    out += name;
  }
  return out;
}

}  // namespace

void probe_context_image(App& app, const ContextMenuData& request) {
  const ContextTarget* target = request.target.get();
  // The probe is skipped for side views, a missing target, a target that already has an image or
  // is editable, and pages that are not http or https.
  const bool nothing_to_find =
      request.tab >= kFirstSideViewId || !target || target->imageUrl || target->editable || !is_web(target->pageUrl);
  auto view = app.win.views.find(request.tab);
  if (nothing_to_find || view == app.win.views.end() || !view->second.view) {
    show_context_menu(app, request);
    return;
  }
  // The answer arrives later, so the callback holds copies of the proxy and the request and posts
  // an event instead of touching the App or the view.
  view->second.view->evaluate(kProbeScript, platform::ScriptWorld::Helper,
                              [proxy = app.proxy, request](std::string answer) {
                                ContextMenuData probed = request;
                                if (std::optional<std::string> image = probed_image(answer)) {
                                  // The target is shared with the original request, so the image
                                  // goes into a copy. Dereferencing is safe here because a null
                                  // target never reaches the probe.
                                  auto target = std::make_shared<ContextTarget>(*request.target);
                                  target->imageUrl = *image;
                                  probed.target = std::move(target);
                                  probed.text = std::move(*image);
                                }
                                (void)send_app_event(proxy, AppEvent::ContextMenuProbed{std::move(probed)});
                              });
}

void show_context_menu(App& app, const ContextMenuData& request) {
  // Side-panel views have no web pages of their own in this window yet.
  if (request.tab >= kFirstSideViewId || !request.target) return;
  // Looked up afresh, since the tab may have closed while the probe was out.
  const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, request.tab);
  if (!tab) return;
  static const std::vector<EngineMenuEntry> kNoEntries;
  const std::vector<EngineMenuEntry>& engine = request.engine ? *request.engine : kNoEntries;
  ContextMenuModel model = context_menu_items(*request.target, engine, tab_env(app, *tab));
  crash::add_breadcrumb(fmt::format("menu chuột phải: {}", joined(engine_entry_names(engine))));
  // Returning before the close below leaves a popup that is already open untouched when there is
  // nothing to show.
  if (model.empty()) return;
  close_popup(app);

  const double scale = app.win.window ? app.win.window->scale() : 1;
  const double ui_scale = app.win.ui_scale > 0 ? app.win.ui_scale : 1;
  const platform::RectPt frame = pane_frame(app, request.tab);
  // The request's pixels become points, move by the pane's corner, then become interface units.
  // With x = 300, scale 1.5, a pane at 40 and ui_scale 1.2, the anchor is (200 + 40) / 1.2 = 200.
  const ipc::Rect anchor{.x = (request.x / scale + frame.x) / ui_scale, .y = (request.y / scale + frame.y) / ui_scale};

  // Built before the model is moved into the mark below.
  json::Value data = context_menu_popup_data(model);
  app.tick.context_menu = ContextMenuMark{
      .window = app.win.id, .opened = app.platform.now(), .view = request.tab, .entries = std::move(model)};
  app.win.popup_tab.reset();
  // The keyboard was the page's; while the menu is open its arrows, Enter
  // and Escape are the menu's, so the menu's window takes it (and gives it
  // back to the page when it closes).
  open_popup(app, "context", anchor, std::move(data), true, "point");
  app.win.deadline = app.platform.now();
}

void dismiss_context_menu(App& app, uint64_t view) {
  const auto& menu = app.tick.context_menu;
  // Only the page the menu was opened for, in the window it was opened in, may close it.
  if (!menu || menu->view != view || menu->window != app.win.id) return;
  const Instant now = app.platform.now();
  // A report 249 ms after opening is ignored and one at 250 ms goes on. A time before the opening
  // counts as too early as well.
  if (now < menu->opened || now - menu->opened < kDismissGrace) return;
  // Without a popup window or a frame for it, the pointer check is skipped and the menu closes.
  const auto frame = app.win.popup_window ? app.win.popup_window->frame_px() : std::nullopt;
  if (frame && inside(*frame, cursor_position(app.platform))) {
    log::info("orvel_browser::win::menu", "trang báo đóng menu chuột phải trong lúc chọn mục: bỏ qua");
    return;
  }
  close_popup_logged(app, "trang được bấm hoặc cuộn");
}

}  // namespace orvel::win
