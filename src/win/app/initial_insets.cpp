/*
 * Starts from fixed margins, then adjusts the top or the left for the tab layout.
 */
#include "win/app/initial_insets.h"

namespace orvel::win {

Insets initial_insets(const Settings& settings) {
  constexpr double kMargin = 6;
  constexpr double kBookmarksBar = 28;
  Insets insets{kMargin, 50, kMargin, kMargin};
  switch (settings.tab_layout) {
    case TabLayout::Horizontal: insets.top = 90; break;
    case TabLayout::Vertical:
      insets.left = settings.sidebar_collapsed ? 62 : static_cast<double>(settings.sidebar_width) + kMargin;
      break;
    case TabLayout::Unified: break;
  }
  // Added after the switch because Horizontal assigns the top: 90 + 28 = 118.
  if (settings.show_bookmarks_bar) insets.top += kBookmarksBar;
  return insets;
}

}  // namespace orvel::win
