#pragma once

#include <cstdint>
#include <string>

#include "win/app/app.h"

namespace orvel::win {

// Opens a web link of the active window's tab in a peek window over it:
// the window's own peek window when it has one, else a new one. In a peek
// window the link loads in place. Links of other kinds, of tabs elsewhere
// and a second peek within 600 ms are ignored.
void peek_link(App& app, uint64_t tab, const std::string& url);

}  // namespace orvel::win
