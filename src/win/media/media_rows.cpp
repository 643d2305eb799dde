/*
 * Turns the now-playing model into the JSON rows that pages show. Each row starts from the
 * player's own fields and gains the place it plays in, taken from a side view or from a tab
 * depending on the key. A player whose place can't be found yields no row, so there may be fewer
 * rows than players. The full record adds the current player, the mini window's state and the
 * clock.
 */
#include "win/media/media_rows.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/helpers/helpers.h"
#include "core/omnibox/internal_pages.h"
#include "core/sideapps/side_app_list.h"
#include "core/tabs/store.h"
#include "win/app/context_menu_flow.h"
#include "win/content/view_ops.h"
#include "win/multiwin/window_list.h"
#include "win/side/side_views.h"

namespace orvel::win {
namespace {

// The browser's own pages play under the browser's name.
std::string tab_place(const tabs::Tab& tab) {
  if (omnibox::is_internal_page_url(tab.url)) return "Orvel";
  // An address without a host gives an empty place.
  return url_host(tab.url).value_or("");
}

// A side app plays under its pinned name, else its id.
std::optional<json::Value> side_row(const App& app, uint64_t key, json::Value row) {
  std::string id;
  const SideView* side = side_view_by_id(app, key, &id);
  if (!side) return std::nullopt;
  const SideApp* pinned = find_side_app(app.settings.side_apps, id);
  row["kind"] = "side";
  row["name"] = pinned ? pinned->name : id;
  row["host"] = url_host(side->url).value_or("");
  // Zero means there is no icon and gives null. Otherwise the number is part of the address, so a
  // new number makes a new address.
  row["favicon"] =
      side->favicon != 0 ? json::Value(fmt::format("/favicon/{}?v={}", key, side->favicon)) : json::Value(nullptr);
  row["muted"] = side->muted;
  return row;
}

}  // namespace

std::optional<json::Value> media_session_json(const App& app, uint64_t key) {
  auto entry = app.media.players.entries.find(key);
  if (entry == app.media.players.entries.end()) return std::nullopt;
  json::Value row = now_playing_json(entry->second);
  row["id"] = key;
  // Side views are no tabs: their keys lie above every tab id.
  if (key >= kFirstSideViewId) return side_row(app, key, std::move(row));
  const tabs::Tab* tab = tab_anywhere(app, key);
  if (!tab) return std::nullopt;
  row["kind"] = "tab";
  row["host"] = tab_place(*tab);
  row["name"] = row["host"];
  row["favicon"] =
      tab->favicon != 0 ? json::Value(fmt::format("/favicon/{}?v={}", tab->id, tab->favicon)) : json::Value(nullptr);
  row["muted"] = tab->muted;
  return row;
}

std::vector<json::Value> collect_media_sessions(const App& app) {
  std::vector<json::Value> rows;
  for (uint64_t key : media_entries(app.media.players))
    if (std::optional<json::Value> row = media_session_json(app, key)) rows.push_back(std::move(*row));
  return rows;
}

json::Value media_sources_json(const App& app) {
  // Kept beside the rows because the first player may have no row. With order 7, 3 and no row for
  // 7, sources holds only 3 and current stays null rather than moving on to 3.
  const std::vector<uint64_t> order = media_entries(app.media.players);
  json::Value sources = json::Value::array();
  json::Value current = nullptr;
  for (json::Value& row : collect_media_sessions(app)) {
    if (!order.empty() && row["id"] == order.front()) current = order.front();
    sources.push_back(std::move(row));
  }
  // The clock is the one on_media_report stamps entries with, so now minus a row's at is the age
  // of its position.
  return {{"current", std::move(current)},
          {"sources", std::move(sources)},
          {"mini", app.media.mini_window != nullptr},
          {"now", now_ms()}};
}

}  // namespace orvel::win
