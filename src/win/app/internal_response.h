#pragma once

// The answers of the browser's own origin: every one carries exactly
// Content-Type, the pages' Content-Security-Policy and Cache-Control, in
// that order.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace orvel::win {

// Scripts and styles from the origin itself only, no plugins, no framing
// either way, no forms, no base rewriting.
inline constexpr std::string_view kInternalCsp =
    "default-src 'self'; img-src 'self' data: blob: https:; style-src 'self' 'unsafe-inline'; script-src 'self'; "
    "connect-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'; frame-src 'none'";

platform::SchemeResponse build_response(uint16_t status, std::string_view content_type,
                                        std::shared_ptr<const platform::Bytes> body);

// 404 with the text "not found": no such page or file.
platform::SchemeResponse not_found();

// 404 with no body: no such picture, or not for this requester.
platform::SchemeResponse no_image();

// 200 with the type the bytes show when they are a picture (never SVG);
// no_image otherwise.
platform::SchemeResponse sniffed_image(std::shared_ptr<const platform::Bytes> bytes);

}  // namespace orvel::win
