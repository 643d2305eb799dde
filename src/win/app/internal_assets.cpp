// The pages and the files under /ui/, as built into the program.

#include <algorithm>

#include "core/origin/internal_request.h"
#include "win/app/internal_response.h"
#include "win/app/internal_routes.h"
#include "win/ui_assets.h"

namespace orvel::win {

platform::SchemeResponse asset_response(std::string_view path) {
  const std::optional<std::string_view> name = origin::asset_name_for(path);
  if (!name) return not_found();
  const std::vector<UiAsset>& assets = ui_assets();
  const auto it = std::ranges::find(assets, *name, &UiAsset::path);
  if (it == assets.end()) return not_found();
  return build_response(200, origin::asset_content_type(*name),
                        std::make_shared<const platform::Bytes>(it->bytes.begin(), it->bytes.end()));
}

}  // namespace orvel::win
