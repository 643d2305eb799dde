#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel::mediafile {

// The extension the first bytes of an image show it to be ("png", "jpg",
// "gif", "webp", "avif", "bmp", "ico", "svg"), when they show one.
std::optional<std::string_view> image_signature_extension(std::string_view bytes);

// The file name for a saved image: the address's last path segment
// ("hình ảnh" for a data: address or when there is none), with the
// extension its bytes show; ".jpg" when neither the name nor the bytes
// tell what the image is.
std::string image_file_name(std::string_view url, std::string_view bytes);

}  // namespace orvel::mediafile
