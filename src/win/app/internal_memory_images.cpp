// Tab icons, thumbnails, link pictures and page sources, from the shared
// image store.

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
  constexpr std::string_view kFavicon = "/favicon/", kThumb = "/thumb/", kLink = "/linkimg/", kSource = "/page-source/";
  if (!images) return no_image();
  if (path.starts_with(kFavicon))
    return stored(images->icon(origin::tab_id_of(path.substr(kFavicon.size()))), "image/png");
  if (path.starts_with(kThumb))
    return stored(images->thumb(origin::tab_id_of(path.substr(kThumb.size()))), "image/jpeg");
  // A link picture is whatever a web server sent: it is served only as
  // the picture its bytes show, so nothing in it runs on this origin.
  if (path.starts_with(kLink)) return sniffed_image(images->link(std::string(path.substr(kLink.size()))));
  // A page's source is only ever text here: the source page shows it as
  // text, whatever markup it holds.
  if (path.starts_with(kSource)) {
    SharedImages::Image source = images->source(origin::tab_id_of(path.substr(kSource.size())));
    return source ? build_response(200, "text/plain; charset=utf-8", std::move(source)) : no_image();
  }
  return no_image();
}

}  // namespace orvel::win
