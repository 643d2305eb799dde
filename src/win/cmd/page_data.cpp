/*
 * Builds the JSON messages that fill the browser's own pages, from the app state, the profile's
 * stores and the fixed tables. The builders only return values; posting them and fetching site
 * icons is left to the caller. Data that is missing becomes null or an empty list, so a page gets
 * the same keys whether or not a store could be opened. Opening a store or asking for news can
 * still change state on the way.
 */
#include "win/cmd/page_data.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/bookmarks/bookmark_lists.h"
#include "core/filters/filter_catalogue.h"
#include "core/history/history_queries.h"
#include "core/json/json.h"
#include "core/news/news_sources.h"
#include "core/omnibox/search_engines.h"
#include "core/paths/paths.h"
#include "core/profiles/profiles.h"
#include "core/settings/settings_json.h"
#include "win/app/filter_updates.h"
#include "win/app/history_stores.h"
#include "win/app/news_updates.h"
#include "win/cmd/bookmark_commands.h"
#include "win/cmd/history_commands.h"
#include "win/cmd/page_feeds.h"
#include "win/cmd/page_lists.h"
#include "win/cmd/push_settings.h"

namespace orvel::win {
namespace {

// The new-tab page lists this many bookmarks.
constexpr size_t kNewTabBookmarks = 12;

// Null covers a profile that has been removed from the list while one of its tabs still reports
// ready.
json::Value profile_or_null(const App& app, std::string_view profile) {
  const profiles::Profile* found = profiles::find_profile(app.profiles, profile);
  return found != nullptr ? profiles::profile_to_json(*found) : json::Value(nullptr);
}

std::vector<history::HistoryRow> top_site_rows(App& app, const tabs::Tab& tab) {
  // Returns before the store is touched, so a private tab does not open the history just to show
  // nothing.
  if (tab.incognito) return {};
  history::HistoryStore* store = open_history_store(app, tab.profile);
  if (store == nullptr) return {};
  // A failed query counts as no shortcuts and does not hold back the rest of the page.
  return history::top_sites(*store).value_or(std::vector<history::HistoryRow>{});
}

json::Value first_bookmarks(CommandEnv& env, std::string_view profile) {
  json::Value out = json::Value::array();
  // The store is reached through `env.services`, unlike the history, which is opened directly.
  const bookmarks::Bookmarks* store = env.services.profile_bookmarks(env.app, profile);
  if (store == nullptr) return out;
  for (const bookmarks::FlatBookmark& entry : bookmarks::first_bookmarks(*store, kNewTabBookmarks))
    out.push_back(bookmarks::flat_bookmark_json(entry));
  return out;
}

// Walks the table of known sources, not the setting, so switched-off sources are listed too and an
// id in the setting that the table lacks is passed over. With one known id in the setting, that
// entry has `on` true and the others false.
json::Value news_sources_json(const Settings& settings) {
  json::Value out = json::Value::array();
  for (const news::NewsSource& source : news::kNewsSources) {
    const bool on =
        std::find(settings.news_sources.begin(), settings.news_sources.end(), source.id) != settings.news_sources.end();
    out.push_back({{"id", source.id}, {"name", source.name}, {"on", on}});
  }
  return out;
}

// The kept news; none for a private tab or with news switched off, and
// then no refresh starts either.
json::Value new_tab_news(App& app, const tabs::Tab& tab) {
  if (tab.incognito || !app.settings.newtab_news) return nullptr;
  // Unforced, so kept news can serve. Null means no list is at hand yet, which differs from an
  // empty array.
  const std::optional<std::vector<news::NewsItem>> items = fetch_news(app, false);
  return items ? news_items_json(*items) : json::Value(nullptr);
}

json::Value filter_lists_json() {
  // The ids on disk are read once here and then compared with each catalogue entry, so the whole
  // answer rests on one look at the folder.
  const std::vector<std::string> cached = cached_filter_list_ids(filters_dir());
  json::Value out = json::Value::array();
  for (const FilterList& list : filter_catalogue()) {
    // `cached` tells whether the list's file is there, not whether the user has the list switched
    // on.
    const bool on_disk = std::find(cached.begin(), cached.end(), list.id) != cached.end();
    out.push_back({{"id", list.id},
                   {"name", list.name},
                   {"kind", filter_kind_name(list.kind)},
                   {"url", list.url},
                   {"cached", on_disk}});
  }
  return out;
}

json::Value profile_colors_json() {
  json::Value out = json::Value::array();
  for (std::string_view colour : profiles::kProfilePalette) out.push_back(colour);
  return out;
}

}  // namespace

NewTabData new_tab_data(CommandEnv& env, const tabs::Tab& tab) {
  App& app = env.app;
  // The rows are kept in a variable because they are used twice: as `topSites` in the message and,
  // at the end, for the hosts whose icons are wanted. Both therefore describe the same shortcuts
  // in the same order.
  const std::vector<history::HistoryRow> top = top_site_rows(app, tab);
  json::Value top_sites = json::Value::array();
  for (const history::HistoryRow& row : top) top_sites.push_back(history::history_row_json(row));

  // The private flag affects only the shortcuts and the news here; bookmarks, statistics and
  // settings are filled in the same way for both kinds of tab.
  json::Value message{{"type", "newtab"},
                      {"topSites", std::move(top_sites)},
                      {"bookmarks", first_bookmarks(env, tab.profile)},
                      {"stats", json::to_value(app.stats)},
                      {"profile", profile_or_null(app, tab.profile)},
                      {"profiles", profiles::profile_list_json(app.profiles)},
                      {"incognito", tab.incognito},
                      {"engine", omnibox::search_engine(app.settings.search_engine).name},
                      {"settings", settings_to_value(app.settings)},
                      {"accents", accent_list_json()},
                      {"sources", news_sources_json(app.settings)},
                      {"wallpapers", wallpaper_list_json()},
                      {"news", new_tab_news(app, tab)}};
  return {std::move(message), top_site_hosts(top)};
}

json::Value settings_data_message(App& app, const tabs::Tab& tab) {
  // The `webview2` key carries the WebKit version the platform reports; the page reads it under
  // that name. `win11` is fixed to false. `currentProfile` is the bare id, while other pages get
  // the whole profile record.
  return {{"type", "settingsData"},
          {"settings", settings_to_value(app.settings)},
          {"profiles", profiles::profile_list_json(app.profiles)},
          {"profileColors", profile_colors_json()},
          {"lists", filter_lists_json()},
          {"engines", engine_list_json()},
          {"accents", accent_list_json()},
          {"filters", filters_json(app)},
          {"stats", json::to_value(app.stats)},
          {"update", update_status_json(app)},
          {"version", ORVEL_VERSION},
          {"webview2", app.platform.webkit_version()},
          {"dataDir", paths::path_text(paths::data_dir())},
          {"defaultDownloadDir", default_download_dir()},
          {"win11", false},
          {"currentProfile", tab.profile},
          {"sidePresets", side_preset_list_json()},
          {"sources", news_sources_json(app.settings)},
          {"sideWidths", {380, 460, 560}}};
}

json::Value history_page_message(App& app, std::string_view profile) {
  std::vector<history::HistoryRow> rows;
  // With no store, or when the query fails, `rows` stays empty and the page is still answered,
  // with an empty list.
  if (history::HistoryStore* store = open_history_store(app, profile))
    rows = history::first_history_page(*store).value_or(std::vector<history::HistoryRow>{});
  json::Value message = history_message(rows, "", 0);
  message["profile"] = profile_or_null(app, profile);
  return message;
}

json::Value bookmarks_page_message(CommandEnv& env, std::string_view profile) {
  const bookmarks::Bookmarks* store = env.services.profile_bookmarks(env.app, profile);
  // A missing store is shown as an empty bookmark tree, so the page gets a message of the usual
  // shape.
  json::Value message = store != nullptr ? bookmarks_message(*store) : bookmarks_message(bookmarks::Bookmarks{});
  message["profile"] = profile_or_null(env.app, profile);
  return message;
}

// Version, statistics and update status come from the same sources as in `settings_data_message`,
// so both pages show the same figures.
json::Value about_message(App& app) {
  return {{"type", "about"},
          {"version", ORVEL_VERSION},
          {"webview2", app.platform.webkit_version()},
          {"stats", json::to_value(app.stats)},
          {"update", update_status_json(app)},
          {"autoUpdate", app.settings.auto_update}};
}

json::Value whats_new_message(const App& app) {
  // Both branches have to be spelled out as JSON values, since the conditional needs one common
  // type.
  const json::Value from = app.whats_new_from ? json::Value(*app.whats_new_from) : json::Value(nullptr);
  // `justUpdated` is derived from `from`: with `whats_new_from` set it is true, and without it
  // `from` is null and the flag false.
  return {{"type", "whatsnew"}, {"version", ORVEL_VERSION}, {"from", from}, {"justUpdated", !from.is_null()}};
}

}  // namespace orvel::win
