#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "platform/platform.h"

namespace orvel {

// Brings up the desktop layer; its web views keep their data in `webview_dir`.
using PlatformFactory = std::function<Result<std::unique_ptr<platform::Platform>>(const std::string& webview_dir)>;

// Turns the process into the browser: the exit status once its event loop
// ended, or the reason the start failed.
Result<int> run(std::vector<std::string> args, const PlatformFactory& make_platform);

}  // namespace orvel
