#pragma once

// Pop-up windows a page tried to open and the browser blocked: kept on the
// tab (newest first) for the shield panel, counted in the privacy
// statistics, and announced once per tab to the chrome page.

#include <cstdint>
#include <string_view>

#include "win/app/app.h"

namespace orvel::win {

// Records that tab `tab` of the active window was refused a window for
// `url`; `reason` says why ("quảng cáo", "bấm nhầm quảng cáo"). A tab not
// in the window changes nothing but the log.
void notify_popup_blocked(App& app, uint64_t tab, std::string_view url, std::string_view reason);

}  // namespace orvel::win
