#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {
struct Settings;
}

namespace orvel::filters {
struct ShieldConfig;
}

namespace orvel::page {

// What the page helper of one view is told: built afresh from the settings,
// the shields and the window whenever a view is made or a value changes,
// never stored. The sign-in table goes with it but is constant.
struct PageConfig {
  bool cosmetic = true;
  bool youtube_background = true;
  bool youtube_skip_ads = true;
  bool youtube_hide_shorts = false;
  bool youtube_hide_end_cards = false;
  std::string youtube_quality = "auto";
  bool youtube_theater = false;
  uint32_t inset = 0;  // the floating toolbar's height in device pixels
  bool smooth_scroll = true;
  std::string preload = "standard";  // "off", "standard" or "full"
  bool link_preview = true;
  bool peek = true;
  bool quick_look = false;  // the view is in a peek window

  bool operator==(const PageConfig&) const = default;
};

// The record for a view. Safe mode turns preloading and link previews off;
// skipping YouTube ads needs the ad blocker; a side app's view gets no
// inset, no peeking and no quick look.
PageConfig page_config_from(const Settings& settings, const filters::ShieldConfig& shields, bool safe_mode,
                            uint32_t inset, bool peek_window, bool side_app);

// Compact JSON, keys in a fixed order, the sign-in table last as `signIn`.
std::string write_page_config(const PageConfig& config);

// The page helper's two texts as shipped: the part that runs in the
// browser's own script world and the small part in the page's world.
struct PageHelperSources {
  std::string_view helper;
  std::string_view page_world;
};

// Both parts, each with every configuration marker replaced by the JSON.
struct PageHelper {
  std::string helper;
  std::string page_world;
};

PageHelper build_page_helper(const PageHelperSources& sources, const PageConfig& config);

// The script that hands a changed configuration to a running page helper.
std::string page_config_update_script(const PageConfig& config);

}  // namespace orvel::page
