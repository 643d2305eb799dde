#pragma once

// The desktop backend over GTK 3 and WebKitGTK (X11). Creating it brings the
// toolkit up on the calling thread, which becomes the main thread.

#include <memory>
#include <string>

#include "platform/platform.h"

namespace orvel::platform {

// `webview_dir` holds the web views' website data stores.
Result<std::unique_ptr<Platform>> make_gtk_platform(const std::string& webview_dir);

// For end-to-end tests: answers every open modal alert with its button
// `index` (1000 + index). Returns how many were answered.
int answer_open_alerts(int index);

}  // namespace orvel::platform
