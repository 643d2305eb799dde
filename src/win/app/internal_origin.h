#pragma once

// The browser's own pages, served to its views over the `orvel` scheme.

#include <string>

#include "platform/platform.h"

namespace orvel::win {

// Answers one `orvel:` request. `from_internal_page`: the requesting view's
// committed page is one of the browser's own.
void serve_internal(const std::string& method, const std::string& url, const platform::Headers& headers,
                    bool from_internal_page, platform::SchemeReply reply);

}  // namespace orvel::win
