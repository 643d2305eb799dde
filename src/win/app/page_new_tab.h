#pragma once

// A tab that a page opens: a link with a new-tab target, a pop-up let
// through. The new tab stands beside its opener, in its profile.

#include <cstdint>
#include <optional>
#include <string>

#include "win/app/app.h"

namespace orvel::win {

// Opens `url` beside `opener` (when it is still in the active window, in
// its profile and privacy) and shows it unless not `activate`. `initiator`
// is the document that asked: a web page (or one not known) may open only
// web addresses, the browser's own pages any.
void open_page_in_new_tab(App& app, std::string url, uint64_t opener, const std::optional<std::string>& initiator,
                          bool activate = true);

}  // namespace orvel::win
