#include "e2e/content/held_internal.h"

#include "win/app/internal_origin.h"

namespace orvel::win {

namespace testing {

std::vector<HeldRequest>& held_internal_requests() {
  static std::vector<HeldRequest> held;
  return held;
}

}  // namespace testing

void serve_internal(const std::string&, const std::string& url, const platform::Headers&, bool from_internal_page,
                    platform::SchemeReply reply) {
  testing::held_internal_requests().push_back({url, from_internal_page, std::move(reply)});
}

}  // namespace orvel::win
