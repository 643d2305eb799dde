// Tab icons, thumbnails and link pictures, from the shared image store.

#include "core/origin/internal_request.h"
#include "win/app/internal_response.h"
#include "win/app/internal_routes.h"

namespace orvel::win {
namespace {

platform::SchemeResponse stored(SharedImages::Image image, std::string_view type) {
  return image ? build_response(200, type, std::move(image)) : no_image();
}

}  // namespace

platform::SchemeResponse memory_image_response(const SharedImages* images, std::string_view path) {
  constexpr std::string_view kFavicon = "/favicon/", kThumb = "/thumb/", kLink = "/linkimg/";
  if (!images) return no_image();
  if (path.starts_with(kFavicon))
    return stored(images->icon(origin::tab_id_of(path.substr(kFavicon.size()))), "image/png");
  if (path.starts_with(kThumb))
    return stored(images->thumb(origin::tab_id_of(path.substr(kThumb.size()))), "image/jpeg");
  // A link picture is whatever a web server sent: it is served only as
  // the picture its bytes show, so nothing in it runs on this origin.
  if (path.starts_with(kLink)) return sniffed_image(images->link(std::string(path.substr(kLink.size()))));
  return no_image();
}

}  // namespace orvel::win
