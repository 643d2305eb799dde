/*
 * Holds an empty placeholder: calling place_toolbar_window has no effect.
 */
#include "win/app/overview_parts.h"

namespace orvel::win {

void place_toolbar_window(App&) {}

}  // namespace orvel::win
