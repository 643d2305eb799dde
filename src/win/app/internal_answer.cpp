// Which route answers a request of the browser's own origin.

#include "core/origin/internal_request.h"
#include "win/app/internal_response.h"
#include "win/app/internal_routes.h"

namespace orvel::win {

bool is_internal_request(const InternalRequest& request) {
  // A page can send any Referer it likes within the rules of the engine,
  // so a tab's own word that it shows an internal page is needed too.
  return origin::referers_are_internal(request.headers) && request.internal_page.value_or(true);
}

platform::SchemeResponse internal_response(const InternalOrigin& origin, const InternalRequest& request) {
  const std::optional<std::string_view> path = origin::request_path(request.url);
  if (!path) return not_found();
  if (origin::is_private_route(*path)) {
    if (!is_internal_request(request)) return no_image();
    if (path->starts_with("/favicon/") || path->starts_with("/thumb/") || path->starts_with("/linkimg/") ||
        path->starts_with("/page-source/"))
      return memory_image_response(origin.images.get(), *path);
    return file_image_response(origin.data_dir, *path);
  }
  return asset_response(*path);
}

}  // namespace orvel::win
