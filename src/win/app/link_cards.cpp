/*
 * Shows a card for the link under the pointer, from a cache or a background fetch. A hover message
 * is checked, recorded as the current hover, then answered from a fresh cache entry or by starting
 * a fetch. The fetch's result comes back through link_card_json, which frees its slot, caches the
 * answer and shows it only if the same address is still hovered. The cache, the pictures and the
 * set of running fetches are all bounded and live in App.
 */
#include "win/app/link_cards.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/linkcard/link_image_key.h"
#include "core/linkcard/preview_policy.h"
#include "core/omnibox/internal_pages.h"
#include "win/app/popup_layer.h"
#include "win/app/popup_state.h"
#include "win/app/split_layout.h"

namespace orvel::win {
namespace {

constexpr std::string_view kLinkKind = "link";
constexpr double kMinPixelRatio = 0.25, kMaxPixelRatio = 8.0;

// A link card may replace another link card, but no other kind of popup.
bool popup_free_for_card(const App& app) {
  return !app.win.popup || app.win.popup->kind == kLinkKind;
}

bool is_fresh(const App& app, const LinkCardEntry& entry) {
  // The age is cut to whole seconds: 599.9 counts as 599 and is fresh, 600 is not. A stale entry
  // stays until a new answer replaces it or it is evicted.
  const auto age = std::chrono::duration_cast<std::chrono::seconds>(app.platform.now() - entry.stored);
  return age.count() < kLinkCardFreshSeconds;
}

// The link's box on the chrome page: from the page's CSS pixels to window
// points through the page's pixel ratio and the window's scale, moved by
// where the tab's pane sits, then to the chrome page's zoomed pixels.
ipc::Rect chrome_rect(const App& app, uint64_t tab, double x, double y, double w, double h, double dpr) {
  const platform::RectPt pane = split_pane_frame(app, tab);
  const double s = app.win.window ? app.win.window->scale() : app.win.scale;
  const double z = app.win.ui_scale > 0 ? app.win.ui_scale : 1;
  // With a pixel ratio of 3 and a window scale of 1.5, k is 2: x = 100 in a pane at 10 lands at
  // 210 points, or 105 when the chrome page is zoomed by 2.
  const double k = dpr / s;
  return {(pane.x + x * k) / z, (pane.y + y * k) / z, w * k / z, h * k / z};
}

void start_fetch(App& app, const std::string& url, uint64_t tab) {
  // A start function set on the app takes the place of the worker threads.
  const bool started = app.start_link_card_fetch ? app.start_link_card_fetch(url, tab)
                                                 : app.link_card_workers.start(url, tab, app.proxy);
  // Recorded only on success, because the entry is removed by the fetch's answer; a fetch that
  // never started would hold its slot for good.
  if (started) app.link_cards_fetching.insert(url);
}

// Keeps the picture of `url` for the browser's own origin, the newest of
// at most 40; gives its path there.
std::string keep_picture(App& app, const std::string& url, const LinkCardImage& image) {
  std::string key = linkcard::link_image_key(url);
  app.images->put_link(key, std::make_shared<const std::vector<uint8_t>>(image.bytes));
  // A key stands in the order once, at its newest place. A leftover older entry would later evict
  // the picture just stored.
  std::erase(app.link_image_order, key);
  app.link_image_order.push_back(key);
  while (app.link_image_order.size() > kLinkImages) {
    app.images->forget_link(app.link_image_order.front());
    app.link_image_order.pop_front();
  }
  return fmt::format("/linkimg/{}", key);
}

void cache_card(App& app, const std::string& url, json::Value json) {
  auto& cache = app.link_card_cache;
  // Only a new address makes room: an answer for one already kept takes
  // its place.
  if (!cache.contains(url) && cache.size() >= kLinkCardCacheSize) {
    // The oldest by storing time, not by last use: showing a kept card does not renew it.
    auto oldest = std::min_element(cache.begin(), cache.end(),
                                   [](const auto& a, const auto& b) { return a.second.stored < b.second.stored; });
    cache.erase(oldest);
  }
  cache.insert_or_assign(url, LinkCardEntry{.stored = app.platform.now(), .json = std::move(json)});
}

}  // namespace

bool link_card_tab_shown(const App& app, uint64_t tab) {
  return app.win.tabs.active == tab || is_shown_pane(app, tab);
}

json::Value link_card_payload(const LinkCardData& card, const std::optional<std::string>& image_path) {
  return json::Value{{"title", card.title},
                     {"description", card.description},
                     {"site", card.site},
                     {"display", omnibox::display_url(card.url)},
                     {"image", image_path ? json::Value(*image_path) : json::Value(nullptr)}};
}

void on_link_hover(App& app, uint64_t tab, std::string_view url, double x, double y, double w, double h, double dpr) {
  if (!app.settings.link_previews || app.safe_mode) return;
  if (!link_card_tab_shown(app, tab)) return;
  const tabs::Tab* record = tabs::tab_by_id(app.win.tabs, tab);
  // Incognito tabs stop here, before the hover is recorded or anything is fetched.
  if (!record || record->incognito) return;
  const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h);
  // Both ends of the range, 0.25 and 8, are accepted.
  if (!finite || !std::isfinite(dpr) || dpr < kMinPixelRatio || dpr > kMaxPixelRatio) return;
  if (!linkcard::preview_url_allowed(url) || !popup_free_for_card(app)) return;

  // Recorded before the cache and the fetches are consulted, so an answer already on its way for
  // this address finds the hover and can show its card.
  app.link_hover = LinkHover{.url = std::string(url), .tab = tab, .rect = chrome_rect(app, tab, x, y, w, h, dpr)};
  const std::string& key = app.link_hover->url;
  if (auto kept = app.link_card_cache.find(key); kept != app.link_card_cache.end() && is_fresh(app, kept->second)) {
    show_link_card_popup(app, kept->second.json);
    return;
  }
  // A hover beyond the four running fetches is not queued: its card is fetched only if a later
  // hover message asks again.
  if (app.link_cards_fetching.contains(key) || app.link_cards_fetching.size() >= kLinkCardFetches) return;
  start_fetch(app, key, tab);
}

void on_link_hover_end(App& app, uint64_t tab) {
  // An end from another tab is ignored, so a late message can't close the card of the tab now
  // hovered.
  if (!app.link_hover || app.link_hover->tab != tab) return;
  app.link_hover.reset();
  if (app.win.popup && app.win.popup->kind == kLinkKind) close_popup(app);
}

void link_card_json(App& app, const std::string& url, const LinkCardData* card) {
  // Done first and for failures too, so that the address and its slot are free again whatever the
  // fetch brought.
  app.link_cards_fetching.erase(url);
  json::Value json(nullptr);
  // A card needs a title or a picture address to be worth showing. Otherwise the null is cached,
  // which keeps the link from being fetched again for ten minutes.
  if (card && (!card->title.empty() || card->image_url)) {
    std::optional<std::string> image_path;
    if (card->image) image_path = keep_picture(app, url, *card->image);
    json = link_card_payload(*card, image_path);
  }
  cache_card(app, url, json);
  // The pointer may have moved on while the fetch ran; the answer is then only cached.
  if (app.link_hover && app.link_hover->url == url && link_card_tab_shown(app, app.link_hover->tab))
    show_link_card_popup(app, json);
}

void show_link_card_popup(App& app, const json::Value& card) {
  // Checked again here because another popup may have opened since the hover began.
  if (!app.link_hover || card.is_null() || !popup_free_for_card(app)) return;
  open_popup(app, std::string(kLinkKind), app.link_hover->rect, card, false, "below");
}

}  // namespace orvel::win
