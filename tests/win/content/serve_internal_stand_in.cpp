// Stands in for the server of the browser's own pages: its answer tells
// whether the view's handler called it as from an internal page.

#include "win/app/internal_origin.h"

namespace orvel::win {

void serve_internal(const InternalOrigin&, const InternalRequest& request, platform::SchemeReply reply) {
  const std::string text = request.internal_page.value_or(false) ? "internal" : "web";
  reply({.status = 200, .body = std::make_shared<const platform::Bytes>(text.begin(), text.end())});
}

}  // namespace orvel::win
