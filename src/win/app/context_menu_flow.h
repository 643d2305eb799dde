#pragma once

// The page context menu from the right-click to the open popup and its
// closing by the page: the image probe, building and showing the menu, and
// the page's report of a click, wheel turn or Escape after the right-click.
// Choosing an entry is a command (context_commands.h). Main thread only.

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// Asks the tab's page for the image it found under the pointer and posts
// ContextMenuProbed with it; shows the menu at once when the answer could
// not change it.
void probe_context_image(App& app, const ContextMenuData& request);

// Builds the menu for the request and opens it in the "context" popup;
// drops a request whose view is gone.
void show_context_menu(App& app, const ContextMenuData& request);

// The page of `view` was clicked, scrolled or sent Escape: closes the menu
// asked for in it unless it just opened or the pointer is over it.
void dismiss_context_menu(App& app, uint64_t view);

}  // namespace orvel::win
