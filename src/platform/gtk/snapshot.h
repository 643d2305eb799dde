#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>

#include "platform/platform.h"

namespace orvel::platform::gtk {

// A PNG of the view's visible part scaled to `width_px` pixels; none when
// the engine gave no image (a hidden view may not).
void take_snapshot(WebKitWebView* view, GCancellable* cancel, double width_px,
                   std::function<void(std::optional<Bytes> png)> done);

}  // namespace orvel::platform::gtk
