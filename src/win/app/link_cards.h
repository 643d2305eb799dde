#pragma once

// Link cards on the browser's side: a page reports that the pointer rests
// on a link or left it; the browser decides whether that tab and link may
// have a card, keeps recent cards for ten minutes, fetches at most four at
// once, keeps the last 40 pictures for the browser's own origin and shows
// the card in the popup layer just below the link. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/value.h"
#include "core/linkcard/link_card_data.h"
#include "win/app/app.h"

namespace orvel::win {

// Whether `tab` is on screen in the active window: its active tab, or one
// of the two panes of a split shown side by side.
bool link_card_tab_shown(const App& app, uint64_t tab);

// The pointer rests on the link `url` of the page in `tab`; its box in CSS
// pixels of that page's viewport, and the page's device pixel ratio. Runs
// with the tab's window active. Every refusal is silent.
void on_link_hover(App& app, uint64_t tab, std::string_view url, double x, double y, double w, double h, double dpr);
// The pointer left the link it rested on in `tab`.
void on_link_hover_end(App& app, uint64_t tab);

// The fetch of `url` ended, with its card or without one: the card is
// kept (its picture too) and shown when the pointer still rests on that
// link in a tab on screen.
void link_card_json(App& app, const std::string& url, const LinkCardData* card);

// Shows the card, or refreshes the one shown, below the hovered link.
void show_link_card_popup(App& app, const json::Value& card);

// The popup payload of a card: its texts, the address shown for it and
// the path its picture is served at, when it has one.
json::Value link_card_payload(const LinkCardData& card, const std::optional<std::string>& image_path);

}  // namespace orvel::win
