#pragma once

// The glue between the profiles' extension lists and the web engine. The
// engine of this platform runs no extensions: switching one on records a
// notice that says so, the engine's own calls do nothing, and its two
// events are never posted.

#include <string_view>

#include "platform/platform.h"
#include "win/app/app.h"

namespace orvel::win {

// The notice an extension switched on gets while a tab of its profile has
// a view, and the warning logged once per profile.
inline constexpr std::string_view kEngineNotice =
    "WebKitGTK không chạy được tiện ích: tiện ích này chỉ được lưu và liệt kê, không hoạt động trên trang";
inline constexpr std::string_view kEngineWarning =
    "WebKitGTK không chạy được tiện ích: tiện ích của hồ sơ này chỉ được lưu và liệt kê";

// The view of one open non-private tab of the profile: the active window's
// tabs first, then the other windows', in tab order; null without one.
platform::WebView* profile_engine_view(App& app, std::string_view profile);

// The engine side of switching the extension in folder `dir` on. Nothing
// in safe mode.
void set_extension_enabled(App& app, std::string_view profile, std::string_view dir);

// The engine side of switching off or removing the extension `id`.
void extension_action(App& app, std::string_view profile, std::string_view id);

// Called each time a web view is made for a non-private tab or a side app:
// the first view of a profile in the run logs that its extensions cannot
// run here.
void extensions_unsupported(App& app, std::string_view profile);

// The engine's list of a profile's extensions, and the outcome of loading
// one folder.
void on_ext_listed(App& app, AppEvent::ExtListed event);
void on_ext_added(App& app, AppEvent::ExtAdded event);

}  // namespace orvel::win
