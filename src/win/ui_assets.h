#pragma once

#include <string_view>
#include <vector>

namespace orvel {

// One file of ui/, built into the binary.
struct UiAsset {
  std::string_view path;  // below ui/, with forward slashes
  std::string_view bytes;
};

const std::vector<UiAsset>& ui_assets();

}  // namespace orvel
