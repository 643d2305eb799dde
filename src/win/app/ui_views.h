#pragma once

// The views that show the browser's own pages (the chrome page, the popup
// layer and later the side panel's header and the mini player): they load
// only from the internal origin, open no windows, are served by the
// internal origin, and their pages' messages reach the loop only when the
// posting document is one of those pages.

#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "win/app/app.h"
#include "win/app/internal_origin.h"
#include "win/mod/app_event.h"

namespace orvel::win {

// Run at document start in every such view: the platform marker the pages'
// styles select on, and the reporter of the page's own errors.
const std::string& ui_start_script();

// Whether `url` shows the page at `page_url`, whatever its query or fragment.
bool is_page(std::string_view url, std::string_view page_url);

// The message hook of such a view: a message whose document is the view's
// own page (`page_url`; any internal page when none is named) becomes the
// event `make` gives for its text; any other is dropped.
std::function<void(std::string doc_url, std::string text, bool from_helper)> ui_message_hook(
    AppProxy proxy, std::function<AppEvent(std::string text)> make, std::optional<std::string> page_url = {});

// Which pages such a view may show: its own page only (the chrome page and
// the popup layer, whose messages the browser trusts as theirs), or any
// internal page (the bare view tests load pages into).
enum class UiPages { Own, AnyInternal };

// Everything such a view is built with. `related`: a live view of the
// browser's own pages, whose web process the new one shares; `origin`
// serves its requests.
platform::ViewSpec ui_view_spec(std::string name, AppProxy proxy, std::function<AppEvent(std::string text)> make,
                                platform::WebView* related, std::optional<platform::RectPt> frame,
                                InternalOrigin origin, UiPages pages = UiPages::Own);

// What serves the application's views: its image store and data directory.
InternalOrigin app_internal_origin(const App& app);

// A live view of the browser's own pages in any window, for `related`.
platform::WebView* live_ui_view(App& app);

}  // namespace orvel::win
