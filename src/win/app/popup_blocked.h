#pragma once

// Pop-up windows a page tried to open and the browser blocked: kept on the
// tab (newest first) for the shield panel, counted in the privacy
// statistics, and announced once per tab to the chrome page.

#include <cstdint>
#include <string_view>

#include "win/app/app.h"

namespace orvel::win {

// Why the pop-up guard refused a window, in the page or in the view's own
// gate: a script opened it without the user's click on a control, or one
// click opened windows over and over.
inline constexpr std::string_view kPopupGuardReason = "bấm nhầm quảng cáo";

// Records that tab `tab` of the active window was refused a window for
// `url`; `reason` says why ("quảng cáo", "bấm nhầm quảng cáo"). A tab not
// in the window changes nothing but the log.
void notify_popup_blocked(App& app, uint64_t tab, std::string_view url, std::string_view reason);

}  // namespace orvel::win
