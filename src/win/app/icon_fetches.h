#pragma once

// The jobs that bring site icons: the icon each loaded page declares,
// fetched for its tab; the well-known icons of sites the browser's pages
// show without one; and, once per run, the re-sealing of icon files older
// versions kept in the clear. Each runs on a thread the browser owns and
// reports only through the event loop. Main thread only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/images/icon_fetch.h"
#include "win/app/worker_threads.h"
#include "win/mod/app_event.h"

namespace orvel::win {

class IconFetches {
 public:
  // `user_agent`: the pages' own; `toolkit`: the platform's picture decoder.
  IconFetches(std::string user_agent, images::ToolkitDecode toolkit);

  // The name resolution of later fetches. The browser keeps the system's;
  // tests give their own.
  void use_resolver(net::PublicResolver resolver) { config_.resolver = std::move(resolver); }

  // Posts Favicon for `tab` when `address`, the icon `page` declared, gives
  // a usable icon; nothing otherwise. False when no thread could be made.
  bool fetch_favicon(uint64_t tab, std::string page, std::string address, AppProxy proxy);
  // Fetches the icons of `hosts` into `folder`, then posts IconsFetched.
  bool fetch_site_icons(std::filesystem::path folder, std::vector<std::string> hosts, AppProxy proxy);
  bool migrate(std::filesystem::path folder);

  // Jobs that have not ended yet.
  size_t running() const { return workers_.running(); }

#ifdef ORVEL_TEST_SEAMS
  // Test seam: the next `count` jobs find no thread.
  void fail_next_starts(size_t count) {
    workers_.fail_next_starts(count);
  }
#endif

 private:
  images::IconFetchConfig config_;
  WorkerThreads workers_;
};

}  // namespace orvel::win
