#pragma once

#include <string>
#include <string_view>

namespace orvel::linkcard {

// The name a card's picture is kept under for the browser's own pages: 20
// lower-case hexadecimal digits of SHA-256 over the hovered address. It
// follows the link, not the picture, so two links to one picture keep it
// twice.
std::string link_image_key(std::string_view url);

}  // namespace orvel::linkcard
