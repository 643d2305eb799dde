#pragma once

#include <string_view>
#include <vector>

namespace orvel {

// One file of ui/, built into the binary.
struct UiAsset {
  std::string_view path;  // below ui/ (page scripts: below ui/page/), with forward slashes
  std::string_view bytes;
};

// The pages and their files, which the browser's own origin serves.
const std::vector<UiAsset>& ui_assets();

// The scripts of ui/page/ that the browser puts into web pages. Built in
// like the rest, but kept out of ui_assets(): no address serves them.
const std::vector<UiAsset>& page_script_assets();

}  // namespace orvel
