/*
 * Builds the origin's answers through one function, so the 404s and the pictures share the same
 * three headers. A picture goes out only once its own bytes have shown its type.
 */
#include "win/app/internal_response.h"

#include <string>

#include "core/images/image_type.h"

namespace orvel::win {
namespace {

// A view of the same memory, not a copy: it must not outlive `bytes`.
std::string_view as_text(const platform::Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

platform::SchemeResponse build_response(uint16_t status, std::string_view content_type,
                                        std::shared_ptr<const platform::Bytes> body) {
  // A null body becomes an empty one, so the response's body pointer is never null; no_image
  // relies on this.
  return {.status = status,
          .headers = {{"Content-Type", std::string(content_type)},
                      {"Content-Security-Policy", std::string(kInternalCsp)},
                      {"Cache-Control", "no-cache"}},
          .body = body ? std::move(body) : std::make_shared<const platform::Bytes>()};
}

platform::SchemeResponse not_found() {
  constexpr std::string_view kText = "not found";
  return build_response(404, "text/plain", std::make_shared<const platform::Bytes>(kText.begin(), kText.end()));
}

platform::SchemeResponse no_image() {
  return build_response(404, "text/plain", nullptr);
}

platform::SchemeResponse sniffed_image(std::shared_ptr<const platform::Bytes> bytes) {
  if (!bytes || !images::is_image_data(as_text(*bytes))) return no_image();
  // Sniffed before the call below moves `bytes` away.
  const std::string_view type = images::sniff_image_mime(as_text(*bytes));
  return build_response(200, type, std::move(bytes));
}

}  // namespace orvel::win
