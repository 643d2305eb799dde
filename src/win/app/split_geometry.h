#pragma once

// Where the two panes of a split go inside the content rectangle, and where
// the divider between them lands for a pointer position. Everything is in
// window points.

#include <optional>

#include "platform/platform.h"

namespace orvel::win {

// The gap between the panes, which is also the divider.
inline constexpr double kSplitGap = 6;

struct SplitPanes {
  platform::RectPt left, right, gap;
};

// The panes for `ratio` (the left pane's share of the width the gap leaves;
// 0.5 when not finite). Each pane keeps min(half the width, 280) points.
SplitPanes split_panes(const platform::RectPt& content, double ratio);

// The ratio that puts the middle of the gap under the pointer's `x`, kept
// within the panes' bounds and 0.05 … 0.95; none when it is not finite.
std::optional<double> divider_ratio(const platform::RectPt& content, double x);

// Whether (x, y) is on the divider: over the gap or within 1 point of it,
// below `top` (the chrome's top band) and inside the content's height.
bool on_divider(const platform::RectPt& content, double ratio, double top, double x, double y);

}  // namespace orvel::win
