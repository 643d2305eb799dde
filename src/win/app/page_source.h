#pragma once

// A page's source shown in a tab of its own: the bytes its server sent for
// the document the view holds, as plain text on the browser's source page.

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// Opens the source page beside `tab` (the opener; its profile and privacy)
// and reads the view's document into it; a view that shows no web page
// (its address neither http nor https) opens nothing.
void open_page_source(App& app, platform::WebView& view, const tabs::Tab* tab);

}  // namespace orvel::win
