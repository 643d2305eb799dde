/*
 * Runs the icon jobs on worker threads, each with its own copy of the configuration it needs, so a
 * resolver set later reaches only fetches started afterwards. The returned bool tells whether a
 * thread took the job, not whether an icon came of it.
 */
#include "win/app/icon_fetches.h"

#include <utility>

#include "core/images/site_icon_store.h"

namespace orvel::win {

IconFetches::IconFetches(std::string user_agent, images::ToolkitDecode toolkit) {
  config_.user_agent = std::move(user_agent);
  config_.toolkit = std::move(toolkit);
}

bool IconFetches::fetch_favicon(uint64_t tab, std::string page, std::string address, AppProxy proxy) {
  return workers_.start([config = config_, tab, page = std::move(page), address = std::move(address),
                         proxy](std::stop_token stop) mutable {
    // The token goes into this job's own copy, so jobs running side by side do not share it.
    config.stop = std::move(stop);
    std::optional<std::string> icon = images::fetch_favicon(address, config);
    if (!icon) return;
    (void)send_app_event(proxy,
                         AppEvent::Favicon{.image = Bytes(icon->begin(), icon->end()), .tab = tab, .page = page});
  });
}

bool IconFetches::fetch_site_icons(std::filesystem::path folder, std::vector<std::string> hosts, AppProxy proxy) {
  return workers_.start(
      [config = config_, folder = std::move(folder), hosts = std::move(hosts), proxy](std::stop_token stop) mutable {
        config.stop = std::move(stop);
        images::fetch_site_icons_into(folder, hosts, config);
        (void)send_app_event(proxy, AppEvent::IconsFetched{});
      });
}

bool IconFetches::migrate(std::filesystem::path folder) {
  // The stop token is left unnamed, so a stop request does not reach the migration.
  return workers_.start([toolkit = config_.toolkit, folder = std::move(folder)](std::stop_token) {
    (void)images::migrate_site_icons(folder, toolkit);
  });
}

}  // namespace orvel::win
