#pragma once

// Where a new browser window appears and how large it is, for each kind of
// window request. Sizes are window points; positions physical pixels of
// the desktop (top-left origin). Pure functions of what they are given.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/platform.h"

namespace orvel::win {

struct WindowPlace {
  std::optional<platform::PointPx> pos{};
  double w = 0, h = 0;
  bool operator==(const WindowPlace&) const = default;
};

// What a request reads of the window it is made from.
struct SourceWindow {
  double scale = 1;
  platform::RectPx inner{};                  // inner position and size, px
  std::optional<platform::PointPx> outer{};  // none: unknown
  bool zoomed = false;                       // maximised or in full screen
  double top_inset = 0;                      // the chrome page's top inset, pt
};

// v cut towards zero into the signed 32-bit range; NaN gives 0.
int32_t trunc_px(double v);
// v rounded half away from zero into the signed 32-bit range; NaN gives 0.
int32_t round_px(double v);

// A saved position is used when some screen holds it with a margin: at
// most 50 px before its origin, and 100 px short of its far edges.
bool position_on_a_screen(platform::PointPx pos, std::span<const platform::Screen> screens);

// The saved position of a window, when it was saved (not (-1, -1)) and
// lies on a screen.
std::optional<platform::PointPx> saved_position(int32_t x, int32_t y, std::span<const platform::Screen> screens);

// A new window: the source's size (at least 640 × 420), or 1180 × 760 from
// a zoomed one, 36 points right and down of the source.
WindowPlace new_window_place(const SourceWindow& source);

// A tab torn off into a new window: sized as a new window, under the
// pointer when `cursor` is given.
WindowPlace tab_window_place(const SourceWindow& source, std::optional<platform::PointPx> cursor);

// A restored window: its saved size when at least 480 × 360, else
// 1180 × 760; its saved position when it lies on a screen.
WindowPlace restored_window_place(double w, double h, int32_t x, int32_t y, std::span<const platform::Screen> screens);

// A small window on `screen` (none: unknown), top right, each of the
// `existing` small windows moving the next 28 points down and left, six
// steps and then over again.
WindowPlace small_window_place(std::optional<platform::Screen> screen, uint64_t existing);

// The screen whose frame holds the point (left and top edges inclusive).
std::optional<platform::Screen> screen_at(platform::PointPx p, std::span<const platform::Screen> screens);

// A peek window centred over the source's page area, below its chrome.
WindowPlace peek_window_place(const SourceWindow& source);

}  // namespace orvel::win
