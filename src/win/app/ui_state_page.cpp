/*
 * Builds the chrome page's object for one tab, joining the tab's record with settings looked up by
 * its host and with the bookmark store of its profile. The two helpers settle the values that
 * depend on several conditions, and page_json gathers the keys.
 */
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/bookmarks/bookmark_edit.h"
#include "core/helpers/helpers.h"
#include "core/omnibox/internal_pages.h"
#include "core/settings/host_lists.h"
#include "win/app/tab_records.h"
#include "win/app/ui_state_parts.h"
#include "win/extensions/extension_messages.h"

namespace orvel::win {

namespace {

// The thumbnail behind the chrome, for a web page that has one, when the
// chrome is not floating over the page in the horizontal layout.
json::Value ambient_json(const App& app, const tabs::Tab& tab) {
  const Settings& s = app.settings;
  const bool floating_over = s.tab_layout == TabLayout::Horizontal && app.win.float_chrome;
  // The "http" prefix also matches https addresses; the internal origin is tested apart, so that
  // the browser's own pages get no thumbnail behind them.
  const bool web = tab.url.starts_with("http") && !tabs::is_internal_origin_url(tab.url);
  if (!s.ambient_chrome || floating_over || !s.thumbnails || app.safe_mode || !web || tab.sleeping) return nullptr;
  return tab_image_path("thumb", tab.id, tab.thumb);
}

bool bookmarked(const tabs::Tab& tab, BookmarkLookup* bookmarks) {
  // With no lookup, or a profile without a store, the answer is plain false rather than a missing
  // key.
  if (bookmarks == nullptr) return false;
  const bookmarks::Bookmarks* store = bookmarks->profile_bookmarks(tab.profile);
  return store != nullptr && bookmarks::find_bookmark_by_url(store->items, tab.url) != nullptr;
}

}  // namespace

json::Value page_json(App& app, const tabs::Tab& tab, BookmarkLookup* bookmarks) {
  // An address without a host gives an empty string, which the host lookups below then take as it
  // is.
  const std::string host = url_host(tab.url).value_or("");
  json::Value out = json::Value::object();
  out["url"] = omnibox::display_url(tab.url);
  out["raw"] = tab.url;
  out["storeExt"] = store_item_json(app, tab);
  out["host"] = host;
  out["bookmarked"] = bookmarked(tab, bookmarks);
  out["shieldsUp"] = !host_in_shield_exceptions(app.settings, host);
  out["security"] = security_json(tab_security_info(app, tab));
  out["internal"] = tabs::is_internal_origin_url(tab.url);
  out["incognito"] = tab.incognito;
  out["zoom"] = tab.zoom;
  out["ambient"] = ambient_json(app, tab);
  // The page gets the number of hidden elements, not the list.
  out["hidden"] = hidden_elements_for_host(app.settings, host).size();
  out["popupsAllowed"] = popups_allowed_for_host(app.settings, host);
  return out;
}

}  // namespace orvel::win
