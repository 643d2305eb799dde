#pragma once

// The new-tab wallpapers, in the order the pages offer them. A stored
// background "wp:<id>" is kept only for an id of this table.

#include <array>
#include <string_view>

namespace orvel {

struct Wallpaper {
  std::string_view id;  // the picture pages/wallpapers/<id>.svg
  std::string_view name;
};

inline constexpr std::array<Wallpaper, 6> kWallpapers{{
    {"orvel-pond", "Hồ orvel"},
    {"misty-mountains", "Núi sương"},
    {"sunset-sea", "Biển chiều"},
    {"moon-night", "Đêm trăng"},
    {"orvel-leaves", "Lá orvel"},
    {"rice-terraces", "Ruộng bậc thang"},
}};

}  // namespace orvel
