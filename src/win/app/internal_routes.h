#pragma once

// The routes of the browser's own origin, one function per group; each is
// given the request's path (no query) and answers every path of its group.

#include <filesystem>
#include <string_view>

#include "platform/platform.h"
#include "win/app/internal_origin.h"
#include "win/app/shared_images.h"

namespace orvel::win {

// Whether the request may read the private pictures: it comes from one of
// the browser's own pages by its Referer and, in a tab, by what the tab
// shows.
bool is_internal_request(const InternalRequest& request);

// The whole answer: another origin, a private picture asked for by a web
// page, or a path that names nothing gets a 404.
platform::SchemeResponse internal_response(const InternalOrigin& origin, const InternalRequest& request);

// Pages by name and the embedded files under /ui/.
platform::SchemeResponse asset_response(std::string_view path);

// /favicon/<tab>, /thumb/<tab> and /linkimg/<key>, from memory.
platform::SchemeResponse memory_image_response(const SharedImages* images, std::string_view path);

// /site-icon/<host>, /ext-icon/<profile>/<folder> and /newtab-bg, from the
// data directory.
platform::SchemeResponse file_image_response(const std::filesystem::path& data_dir, std::string_view path);

}  // namespace orvel::win
