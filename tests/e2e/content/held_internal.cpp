/*
 * Appends each request for the browser's own pages, reply moved in, to one process-wide list that
 * tests drain; an unset internal_page is stored as false.
 */
#include "e2e/content/held_internal.h"

#include "win/app/internal_origin.h"

namespace orvel::win {

namespace testing {

std::vector<HeldRequest>& held_internal_requests() {
  static std::vector<HeldRequest> held;
  return held;
}

}  // namespace testing

void serve_internal(const InternalOrigin& origin, const InternalRequest& request, platform::SchemeReply reply) {
  testing::held_internal_requests().push_back(
      {request.url, request.internal_page.value_or(false), std::move(reply), origin, request});
}

}  // namespace orvel::win
