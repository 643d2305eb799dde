#pragma once

// The browser's own pages are served by a stand-in here that answers
// nothing by itself: each request waits until the test answers it.

#include <string>
#include <vector>

#include "platform/platform.h"
#include "win/app/internal_origin.h"

namespace orvel::win::testing {

struct HeldRequest {
  std::string url;
  bool from_internal_page = false;
  platform::SchemeReply reply;
  // All the view handed over, for a test that answers with the real routes.
  InternalOrigin origin{};
  InternalRequest request{};
};

// The requests not answered yet, in the order they came (main thread).
std::vector<HeldRequest>& held_internal_requests();

}  // namespace orvel::win::testing
