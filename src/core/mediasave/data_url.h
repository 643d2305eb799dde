#pragma once

// The bytes a data: address of a page's image carries.

#include <string>
#include <string_view>

#include "core/result.h"

namespace orvel::mediasave {

// What fails every data: address that cannot be read.
inline constexpr std::string_view kUnreadableImageAddress = "địa chỉ ảnh không đọc được";

// The content of a data: address: the text after the first comma, Base64
// (every white-space character ignored, padding required, no stray bits)
// when the header before it ends with ";base64", else percent-decoded as
// a form value ("+" a space) up to its first "&". No comma or bad Base64
// fails with kUnreadableImageAddress.
Result<std::string> decode_data_url(std::string_view address);

// The part a download record shows of a data: address: the text before
// its first comma ("data:image/png;base64"); any other address whole.
std::string_view shown_image_address(std::string_view address);

}  // namespace orvel::mediasave
