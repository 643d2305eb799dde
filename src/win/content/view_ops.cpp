/*
 * Carries out browser commands on one content view, mostly by checking that the platform view
 * exists and passing the call on. Page zoom differs: it is stored and posted even without a
 * platform view. Results that arrive later are posted from callbacks that hold the proxy and the
 * view's id by value, not the ContentView, so they do not depend on it still being there.
 */
#include "win/content/view_ops.h"

#include <algorithm>
#include <cmath>

#include "core/log/log.h"
#include "win/content/page_scripts.h"

namespace orvel::win {
namespace {

// Events carry tab 0 when the view has no state.
uint64_t view_id(const ContentView& view) {
  return view.state ? view.state->view_id : 0;
}

}  // namespace

bool load_view_url(ContentView& view, const std::string& url) {
  // Internal addresses are already in the form the view's scheme serves.
  return view.view && view.view->load(url);
}

void reload_view(ContentView& view) {
  if (view.view) view.view->reload(false);
}

void reload_from_origin(ContentView& view) {
  if (view.view) view.view->reload(true);
}

void go_back(ContentView& view) {
  if (view.view) view.view->go(-1);
}

void go_forward(ContentView& view) {
  if (view.view) view.view->go(1);
}

void stop_view(ContentView& view) {
  if (view.view) view.view->stop();
}

void end_view_process(ContentView& view) {
  if (view.view) view.view->terminate_web_process();
}

// `shown` changes only along with a real platform call; without a platform view it keeps its old
// value. hide_view follows the same rule.
void place_view(ContentView& view, platform::RectPt frame) {
  if (!view.view) return;
  view.view->place(frame);
  view.shown = true;
}

void hide_view(ContentView& view) {
  if (!view.view) return;
  view.view->hide();
  view.shown = false;
}

void set_view_background(ContentView& view, uint32_t colour) {
  if (!view.view) return;
  // The platform takes red in the highest byte.
  const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF, a = colour >> 24;
  // The bytes are reversed: 0xFF332211 (red 0x11, green 0x22, blue 0x33, alpha 0xFF) becomes
  // 0x112233FF.
  view.view->set_background(r << 24 | g << 16 | b << 8 | a);
}

void set_page_zoom(ContentView& view, double zoom, const AppProxy& proxy) {
  // Not a number would reach the page and the saved tab as garbage: the
  // default zoom stands in for it.
  const double factor = std::isnan(zoom) ? 1.0 : std::clamp(zoom, 0.25, 5.0);
  // The platform's answer is ignored, so the stored and posted factor is the clamped request: 9
  // becomes 5, and 0.1 becomes 0.25.
  if (view.view) (void)view.view->set_zoom(factor);
  view.zoom = factor;
  (void)send_app_event(proxy, AppEvent::Zoom{.tab = view_id(view), .factor = factor});
}

void evaluate_script(ContentView& view, const std::string& js) {
  if (view.view) view.view->evaluate(js, platform::ScriptWorld::Helper);
}

void evaluate_page_script(ContentView& view, const std::string& js) {
  if (view.view) view.view->evaluate(js, platform::ScriptWorld::Page);
}

// Storage and cookies belong to the page's origin, not to a script world, so the helper's isolated
// world can clear them.
void clear_site_storage(ContentView& view) {
  evaluate_script(view, std::string(kClearStorageScript));
}

void probe_responsive(ContentView& view, const AppProxy& proxy) {
  if (!view.view) return;
  view.view->ask_responsive(
      [proxy, id = view_id(view)] { (void)send_app_event(proxy, AppEvent::Responsive{.tab = id}); });
}

void print_view(ContentView& view) {
  if (view.view) view.view->print();
}

void take_view_snapshot(ContentView& view, const AppProxy& proxy) {
  if (!view.view) return;
  // Without an image no event follows, so a caller must not wait for a Thumbnail.
  view.view->snapshot(480, [proxy, id = view_id(view)](std::optional<platform::Bytes> png) {
    if (png) (void)send_app_event(proxy, AppEvent::Thumbnail{.image = std::move(*png), .tab = id});
  });
}

void clear_view_browsing_data(ContentView& view) {
  // The empty callback means nobody is told when the removal has finished.
  if (view.view) view.view->clear_website_data([] {});
}

std::string current_view_url(const platform::WebView& view) {
  return view.url();
}

uint64_t now_ms() {
  return static_cast<uint64_t>(log::epoch_ms_now());
}

}  // namespace orvel::win
