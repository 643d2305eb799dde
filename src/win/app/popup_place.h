#pragma once

// Where the popup window goes: the popup page's natural size and the anchor
// it belongs to, turned into a frame in screen pixels. A popup that fits
// stays inside the browser window's content area; one that fits neither
// below nor above its anchor goes below it all the same, reaching past the
// window down to the screen's work area, and is cut to the room there (its
// page scrolls). It never covers its own anchor.

#include <optional>
#include <string_view>

#include "core/ipc/records.h"
#include "platform/platform.h"

namespace orvel::win {

struct PopupPlaceInput {
  std::string_view placement;     // "below", "below-end", "below-center", "right", "above", "point"; else "below"
  double w = 0, h = 0;            // the popup page's size, its CSS pixels
  ipc::Rect anchor{};             // chrome page CSS pixels
  double area_w = 0, area_h = 0;  // the browser window's content area, points
  platform::PointPx origin{};     // its top-left on the screen, pixels
  double scale = 1;               // the browser window's backing scale factor
  double ui_scale = 1;            // chrome CSS pixels × ui_scale = points
  double popup_scale = 1;         // the popup page's device pixel ratio
  // The work area of the window's screen, pixels; without it a popup
  // reaches no lower than the content area.
  std::optional<platform::RectPx> work_area{};
};

struct PopupPlacement {
  double x = 0, y = 0, w = 0, h = 0;  // in the content area, points
  double zoom = 1;                    // the popup page's own zoom that was followed
  platform::RectPx frame{};           // on the screen, pixels
};

// The popup page's zoom relative to the window: followed only when it
// clearly differs from 100 % and stays within 75 %–250 %.
double popup_zoom(double popup_scale, double scale);

PopupPlacement place_popup_frame(const PopupPlaceInput& in);

}  // namespace orvel::win
