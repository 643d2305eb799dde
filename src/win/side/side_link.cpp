/*
 * Accepts or refuses an app view's address by its scheme, and opens addresses as tabs without
 * checking them again.
 */
#include "win/side/side_link.h"

#include "core/omnibox/internal_pages.h"
#include "core/profiles/profiles.h"
#include "win/app/tab_lifecycle.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {

bool side_link_may_open(std::string_view url) {
  return (url.starts_with("http://") || url.starts_with("https://")) && !omnibox::is_internal_page_url(url);
}

void open_side_link_in_tab(App& app, std::string url) {
  // A failed switch is ignored, so the tab opens even when the host window is gone.
  switch_to_window(app, app.side.host_window);
  open_tab(app, std::move(url), profiles::default_profile_id(app.profiles), false, std::nullopt, true);
}

}  // namespace orvel::win
