#pragma once

// The desktop backend over GTK 3 and WebKitGTK (X11). Creating it brings the
// toolkit up on the calling thread, which becomes the main thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace orvel::platform {

// `webview_dir` holds the web views' website data stores.
Result<std::unique_ptr<Platform>> make_gtk_platform(const std::string& webview_dir);

#ifdef ORVEL_TEST_SEAMS
// For end-to-end tests: answers every open modal alert with its button
// `index` (1000 + index). Returns how many were answered.
int answer_open_alerts(int index);

// For end-to-end tests only, never set by the browser: the views of every
// data store, made before or after, reach the web through the HTTP proxy
// at `proxy_uri` (e.g. "http://127.0.0.1:4321") and accept the PEM
// certificate as the own one of each of `hosts`.
struct TestSiteProxy {
  std::string proxy_uri{};
  std::string certificate_pem{};
  std::vector<std::string> hosts{};
};
Status use_test_site_proxy(Platform& platform, TestSiteProxy proxy);
#endif

}  // namespace orvel::platform
