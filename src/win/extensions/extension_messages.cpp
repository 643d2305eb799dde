/*
 * Turns extension records and the install state into JSON for the browser's own pages, and into a
 * small script call for store pages. Everything is built afresh from the profile's list,
 * app.extension_notices and app.store_install, so callers change those first and send afterwards.
 * The full list goes to internal pages in every window, while the menu items and the store script
 * concern the active window only.
 */
#include "win/extensions/extension_messages.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/extensions/extension_ids.h"
#include "core/helpers/helpers.h"
#include "core/tabs/store.h"
#include "core/text/utf8.h"
#include "win/app/page_post.h"
#include "win/extensions/profile_extensions.h"

namespace orvel::win {
namespace {

json::Value optional_text(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value(nullptr);
}

json::Value list_item(const App& app, std::string_view profile, const extensions::Extension& e) {
  // Notices are looked up by folder name, not by id, because a record may have no id yet.
  const auto notice = app.extension_notices.find(e.dir);
  return {
      {"id", e.id},
      {"dir", e.dir},
      {"name", e.name},
      {"version", e.version},
      {"description", e.description},
      {"enabled", e.enabled},
      {"fromStore", e.from_store},
      {"hasPopup", e.popup.has_value()},
      {"hasOptions", e.options.has_value()},
      {"icon", optional_text(extension_icon_url(profile, e))},
      {"error", notice != app.extension_notices.end() ? json::Value(notice->second) : json::Value(nullptr)},
  };
}

}  // namespace

// The install time is part of the address, so a record with a new time gets a new address and an
// icon cached under the old one is not reused. Folder "abc" in profile "p" installed at 1700 gives
// "/ext-icon/p/abc?v=1700".
std::optional<std::string> extension_icon_url(std::string_view profile, const extensions::Extension& extension) {
  if (!extension.icon) return std::nullopt;
  return fmt::format("/ext-icon/{}/{}?v={}", profile, extension.dir, extension.installed_at);
}

json::Value extensions_json(App& app, std::string_view profile) {
  // Made an array explicitly so that an empty list is sent as [] and not as null.
  json::Value items = json::Value::array();
  for (const extensions::Extension& e : profile_extensions(app, profile).list)
    items.push_back(list_item(app, profile, e));
  // Busy only when the running install belongs to this profile; store_item_json reports busy for
  // an install in any profile.
  const bool busy = app.store_install && app.store_install->profile == profile;
  return {{"type", "extensions"},
          {"profile", std::string(profile)},
          {"items", std::move(items)},
          {"busy", busy},
          {"safeMode", app.safe_mode}};
}

void extension_state_json(App& app, std::string_view profile) {
  broadcast_to_internal_pages(app, extensions_json(app, profile));
}

json::Value extension_menu_items(const std::vector<extensions::Extension>& list, std::string_view profile) {
  json::Value items = json::Value::array();
  for (const extensions::Extension& e : list) {
    if (!e.enabled) continue;
    // Without an id there is no address for its pages.
    const bool has_id = !e.id.empty();
    // Disabled records were skipped above, so positions here can differ from those in the list;
    // entries are told apart by folder.
    items.push_back({{"dir", e.dir},
                     {"name", e.name},
                     {"hasPopup", has_id && e.popup.has_value()},
                     {"hasOptions", has_id && e.options.has_value()},
                     {"icon", optional_text(extension_icon_url(profile, e))}});
  }
  return items;
}

json::Value window_extension_items(App& app) {
  const tabs::TabStore& store = app.win.tabs;
  // The active id may be unset or name no tab; both give an empty array, as a private tab does.
  const tabs::Tab* active = store.active ? tabs::tab_by_id(store, *store.active) : nullptr;
  if (active == nullptr || active->incognito) return json::Value::array();
  const std::string profile = active->profile;
  return extension_menu_items(profile_extensions(app, profile).list, profile);
}

json::Value store_item_json(App& app, const tabs::Tab& tab) {
  if (tab.incognito) return nullptr;
  // The address alone decides whether this is an item page; the title serves only for the name.
  const std::optional<std::string> id = extensions::parse_store_url(tab.url);
  if (!id) return nullptr;
  return {{"id", *id},
          {"installed", extension_installed(profile_extensions(app, tab.profile).list, *id)},
          {"busy", app.store_install.has_value()},
          {"name", store_item_name(tab.title)}};
}

void tell_store_pages(App& app, std::string_view profile, std::string_view state) {
  // The state is placed between single quotes unescaped, so it has to be a plain word such as
  // "busy". The leading test makes the script do nothing on a page that has not defined the
  // function.
  const std::string script = fmt::format("window.__orvelStore && window.__orvelStore('{}');", state);
  for (const tabs::Tab& tab : app.win.tabs.tabs) {
    if (tab.profile != profile || !extensions::parse_store_url(tab.url)) continue;
    // A tab without a view is passed over; it has no page to tell.
    const auto view = app.win.views.find(tab.id);
    if (view != app.win.views.end() && view->second.view)
      view->second.view->evaluate(script, platform::ScriptWorld::Helper);
  }
}

// Cutting at the last separator keeps those inside the name: "Dark - Light - Store" gives "Dark -
// Light". A title without one is only trimmed.
std::string store_item_name(std::string_view title) {
  const std::size_t cut = title.rfind(" - ");
  if (cut != std::string_view::npos) title = title.substr(0, cut);
  return std::string(text::trim_unicode_space(title));
}

}  // namespace orvel::win
