#pragma once

// Snapshots of a tab's page for its thumbnail: the tab previews, the
// overview's cards and the ambient colours of the chrome.

#include <cstdint>

#include "win/app/app.h"

namespace orvel::win {

// Asks the tab's view in the active window for a snapshot, which comes
// back later as a Thumbnail event. Only with thumbnails on and outside safe
// mode, for a tab whose page is on screen and answering.
void capture_page(App& app, uint64_t tab);

}  // namespace orvel::win
