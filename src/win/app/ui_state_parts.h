#pragma once

// The parts of the "state" message that need more than one record.

#include <span>
#include <vector>

#include "core/bookmarks/bookmarks.h"
#include "core/json/sink.h"
#include "core/json/value.h"
#include "core/tabs/tab.h"
#include "platform/platform.h"
#include "win/app/app.h"
#include "win/app/ui_state.h"

namespace orvel::win {

// The page object of a tab of the active window, 13 keys.
json::Value page_json(App& app, const tabs::Tab& tab, BookmarkLookup* bookmarks);

// {maximized, fullscreen, glass, dark, win11, float, kind}.
json::Value window_json(const App& app);

// The split object, 11 keys: the panes, the drop area and the window size
// in CSS pixels of the chrome page.
json::Value split_json(const App& app);

// {x, y, w, h}: a rectangle in window points as CSS pixels of a page zoomed
// by `scale` (1 when it is not above 0).
json::Value split_rect_json(const platform::RectPt& rect, double scale);

// What the bar shows of the tree: its first 80 top-level nodes, each as
// the bar's bounded copy.
std::vector<bookmarks::Bookmark> bookmarks_bar(const bookmarks::Bookmarks& store);

// The bar's nodes, each object with every key in byte order ("url" null
// for a folder).
void write_bookmarks_bar(json::Sink& sink, std::span<const bookmarks::Bookmark> bar);

// How many nodes, at every level, the bar holds.
size_t bookmarks_bar_entries(std::span<const bookmarks::Bookmark> bar);

}  // namespace orvel::win
