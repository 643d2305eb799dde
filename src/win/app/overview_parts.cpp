#include "win/app/overview_parts.h"

namespace orvel::win {

void sync_side_view_visibility(App&) {}
void place_toolbar_window(App&) {}

}  // namespace orvel::win
