#pragma once

// The browser's own pages and the pictures they show, served to its views
// over the `orvel` scheme from one origin, orvel://localhost.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/paths/paths.h"
#include "platform/platform.h"
#include "win/app/shared_images.h"

namespace orvel::win {

// What the handler reads besides the request; shared by every view.
struct InternalOrigin {
  // Tab icons, thumbnails and link pictures; none: no picture is stored.
  std::shared_ptr<const SharedImages> images{};
  // Site icons, the new-tab background and the profiles' extensions.
  std::filesystem::path data_dir = paths::data_dir();
};

// One `orvel:` request of a view.
struct InternalRequest {
  std::string method{};
  std::string url{};
  platform::Headers headers{};
  // A tab's view: whether its committed page is one of the browser's own.
  // None for the views of the browser's own pages, which show nothing else.
  std::optional<bool> internal_page{};
};

// Answers the request through `reply`, once, before it returns. Main thread.
void serve_internal(const InternalOrigin& origin, const InternalRequest& request, platform::SchemeReply reply);

}  // namespace orvel::win
