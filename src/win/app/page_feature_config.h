#pragma once

// What the page helper of a view is told, for a window: built from the
// settings, the shields, safe mode and the window, never stored.

#include <cstdint>
#include <string_view>

#include "core/page/page_config.h"
#include "win/app/app.h"

namespace orvel::win {

// The text of one of the scripts the browser puts into pages, by its name
// below ui/page/; empty for an unknown name.
std::string_view page_script(std::string_view name);

// The floating toolbar's height in device pixels: 0 unless the chrome
// floats over the page in the horizontal tab layout and neither a page nor
// the window is in full screen.
uint32_t toolbar_height_px(const App& app);

// For a tab view of the active window.
page::PageConfig page_feature_config(const App& app);

// For a side app's view: no inset, no peeking, no quick look.
page::PageConfig side_app_page_config(const App& app);

// Both texts of the page helper, with the configuration baked in.
page::PageHelper page_helper_for(const page::PageConfig& config);

// Hands a changed configuration to a running page helper, in both worlds.
void send_page_config(ContentView& view, const page::PageConfig& config);

// The same for every tab view of the active window, with its configuration.
void send_page_config_to_tabs(App& app);

}  // namespace orvel::win
