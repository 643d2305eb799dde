/*
 * Runs a store download on the worker and posts its outcome, package bytes or an error text, to
 * the application as one event through the proxy.
 */
#include "win/extensions/store_worker.h"

#include <utility>

namespace orvel::win {

AppEvent store_download_event(const extensions::StoreDownloadJob& job, extensions::StoreResult result) {
  AppEvent::ExtPackage event{.profile = job.profile};
  if (auto* bytes = std::get_if<extensions::PackageBytes>(&result))
    event.package = std::move(*bytes);
  else
    event.package = std::move(std::get<std::string>(result));
  return AppEvent{std::move(event)};
}

bool start_store_download(App& app, extensions::StoreDownloadJob job) {
  // A starter set on the application takes the job over, and its answer is returned unchanged.
  if (app.start_store_download) return app.start_store_download(std::move(job));
  return app.store_downloads.start([job = std::move(job), proxy = app.proxy](std::stop_token stop) mutable {
    job.stop = stop;
    (void)send_app_event(proxy, store_download_event(job, extensions::store_download(job)));
  });
}

}  // namespace orvel::win
