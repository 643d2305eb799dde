/*
 * Writes the panel's state as JSON and hands it to the header page as a script. push_side_state
 * builds the whole text each time and compares it with last_sent, so callers may push after any
 * change without tracking what changed. Pushes are dropped until the header is ready;
 * side_header_ready then clears last_sent, which makes the next push send everything.
 */
#include "win/side/side_state.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/helpers/helpers.h"
#include "core/ipc/page_calls.h"
#include "core/sideapps/unread.h"
#include "win/app/layout.h"

namespace orvel::win {

namespace {

void number(json::Sink& sink, uint64_t n) {
  sink.number(json::Number::unsigned_int(n));
}

// Room at the chrome page's right edge, in its CSS pixels; none when the
// division gives no number.
std::optional<double> reserve(const App& app) {
  if (!side_panel_shown(app) || !app.win.window) return 0.0;
  // A scale of zero or less counts as 1, so the division below never has a zero divisor. At scale
  // 2 a panel 380 points wide takes (380 + kSidePanelGap) / 2 CSS pixels.
  const double scale = app.win.ui_scale > 0 ? app.win.ui_scale : 1;
  const double room = (side_panel_width(app) + kSidePanelGap) / scale;
  return std::isfinite(room) ? std::optional(room) : std::nullopt;
}

void key_string(json::Sink& sink, std::string_view key, std::string_view text) {
  sink.key(key);
  sink.string(text);
}

void key_flag(json::Sink& sink, std::string_view key, bool flag) {
  sink.key(key);
  sink.boolean(flag);
}

// Keys in byte order, as in every object the browser's pages receive.
void write_app(json::Sink& sink, const SideApp& side, const SideView* view, UnreadBadge badge) {
  const std::string host = url_host(side.url).value_or("");
  sink.begin_object();
  key_flag(sink, "audible", view && view->audible);
  key_flag(sink, "crashed", view && view->crashed);
  key_flag(sink, "dot", badge.dot);
  key_string(sink, "host", host);
  key_flag(sink, "hung", view && view->hung);
  // The icon counter is part of the address, so a new icon gets a new address and a cached older
  // one is not shown: going from 3 to 4 changes v=3 to v=4. Without a known icon the address is
  // built from the host, which may be empty.
  key_string(sink, "icon",
             view && view->favicon != 0 ? fmt::format("/favicon/{}?v={}", view->view_id, view->favicon)
                                        : "/site-icon/" + host);
  key_string(sink, "id", side.id);
  key_flag(sink, "loaded", view != nullptr);
  key_flag(sink, "loading", view && view->loading);
  key_string(sink, "name", side.name);
  key_string(sink, "title", view ? std::string_view(view->title) : std::string_view());
  sink.key("unread");
  number(sink, badge.count);
  key_string(sink, "url", side.url);
  sink.end_object();
}

}  // namespace

void write_side_state(const App& app, json::Sink& sink, bool with_type) {
  const SidePanel& side = app.side;
  std::vector<std::pair<const SideView*, UnreadBadge>> shown;
  shown.reserve(app.settings.side_apps.size());
  uint64_t unread = 0;
  bool dot = false;
  // Pairs every pinned app with its view and badge and sums the counts, so badges of 2 and 3 give
  // a total of 5. The second loop reads both lists by the same index, so each app needs exactly
  // one entry here, even without a view.
  for (const SideApp& pinned : app.settings.side_apps) {
    const auto found = side.views.find(pinned.id);
    const SideView* view = found == side.views.end() ? nullptr : &found->second;
    const UnreadBadge badge = view ? unread_from_title(view->title, view->url) : UnreadBadge{};
    shown.emplace_back(view, badge);
    unread += badge.count;
    dot = dot || badge.dot;
  }

  sink.begin_object();
  key_string(sink, "accent", app.settings.accent);
  sink.key("apps");
  sink.begin_array();
  for (size_t i = 0; i < shown.size(); ++i) write_app(sink, app.settings.side_apps[i], shown[i].first, shown[i].second);
  sink.end_array();
  key_flag(sink, "button", app.settings.show_side_button);
  key_flag(sink, "dot", dot);
  key_flag(sink, "here", side_panel_here(app));
  key_flag(sink, "motion", app.settings.motion);
  sink.key("open");
  if (side.open)
    sink.string(*side.open);
  else
    sink.null();
  sink.key("reserve");
  // JSON has no infinity or NaN, so a room that is not finite is written as null, while a hidden
  // panel gives 0.
  if (const std::optional<double> room = reserve(app))
    sink.number(json::number_of_double(*room));
  else
    sink.null();
  // The optional key sits here to keep the byte order; a new key must go in at its sorted place
  // too.
  if (with_type) key_string(sink, "type", "side");
  sink.key("unread");
  number(sink, unread);
  sink.key("width");
  number(sink, app.settings.side_panel_width);
  sink.end_object();
}

std::string side_state_text(const App& app, bool with_type) {
  json::TextSink sink(json::Layout::Compact);
  // Three pinned apps ask for 1024 + 3 * 768 = 3328 characters up front.
  sink.reserve(1024 + 768 * app.settings.side_apps.size());
  write_side_state(app, sink, with_type);
  return sink.take();
}

void push_side_state(App& app) {
  SidePanel& side = app.side;
  if (!side.header || !side.header_ready) return;
  std::string text = side_state_text(app, true);
  if (text == side.last_sent) return;
  side.header->evaluate(ipc::receive_script_text(text), platform::ScriptWorld::Page);
  side.last_sent = std::move(text);
}

void side_header_ready(App& app) {
  app.side.header_ready = true;
  // The state text is an object and never empty, so it cannot equal the cleared text and the next
  // push goes out.
  app.side.last_sent.clear();
}

}  // namespace orvel::win
