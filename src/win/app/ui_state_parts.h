#pragma once

// The parts of the "state" message that need more than one record.

#include "core/bookmarks/bookmarks.h"
#include "core/json/sink.h"
#include "core/json/value.h"
#include "core/tabs/tab.h"
#include "platform/platform.h"
#include "win/app/app.h"
#include "win/app/ui_state.h"

namespace orvel::win {

// The page object of a tab of the active window, 13 keys.
json::Value page_json(const App& app, const tabs::Tab& tab, BookmarkLookup* bookmarks);

// {maximized, fullscreen, glass, dark, win11, float, kind}.
json::Value window_json(const App& app);

// The split object, 11 keys: the panes, the drop area and the window size
// in CSS pixels of the chrome page.
json::Value split_json(const App& app);

// {x, y, w, h}: a rectangle in window points as CSS pixels of a page zoomed
// by `scale` (1 when it is not above 0).
json::Value split_rect_json(const platform::RectPt& rect, double scale);

// Copies of the first 80 top-level entries; each folder keeps its first
// 200 children, and entries three levels down keep none.
void write_bookmarks_bar(json::Sink& sink, const bookmarks::Bookmarks& store);

// How many entries, at every level, the bar copies.
size_t bookmarks_bar_entries(const bookmarks::Bookmarks& store);

// Whether some bookmark, at any depth, has exactly this address.
bool has_bookmark_for(const bookmarks::Bookmarks& store, std::string_view url);

}  // namespace orvel::win
