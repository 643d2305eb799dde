#pragma once

// What the browser's pages are told about a profile's extensions: the
// list the settings page shows, the toolbar's menu of the window's state,
// and the store button of an item page of the extension store.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/extensions/extension.h"
#include "core/json/value.h"
#include "core/tabs/tab.h"
#include "win/app/app.h"

namespace orvel::win {

// "/ext-icon/<profile>/<dir>?v=<installedAt>" for a record with an icon;
// none without one.
std::optional<std::string> extension_icon_url(std::string_view profile, const extensions::Extension& extension);

// {type:"extensions", profile, items, busy, safeMode}: one item per record
// of the profile's list, in list order, with the notice of its folder.
json::Value extensions_json(App& app, std::string_view profile);

// The profile's list to every tab showing one of the browser's pages, in
// every window.
void extension_state_json(App& app, std::string_view profile);

// The toolbar menu's items: one per enabled record, {dir, name, hasPopup,
// hasOptions, icon}; a record without an id opens no page.
json::Value extension_menu_items(const std::vector<extensions::Extension>& list, std::string_view profile);

// The window state's `extensions`: the active tab's profile's menu items;
// empty for a private or missing active tab.
json::Value window_extension_items(App& app);

// The store button of a tab showing an item page of the extension store:
// {id, installed, busy, name}; null for a private tab or another address.
json::Value store_item_json(App& app, const tabs::Tab& tab);

// Tells the store item pages of the profile's tabs in the active window
// how their button is to look: "busy", "installed" or "add".
void tell_store_pages(App& app, std::string_view profile, std::string_view state);

// The item name a store page's title gives: the title up to its last
// " - ", trimmed.
std::string store_item_name(std::string_view title);

}  // namespace orvel::win
