#include "win/content/https_only.h"

#include <optional>
#include <string>
#include <utility>

#include "core/helpers/helpers.h"
#include "core/net/https_upgrade.h"

namespace orvel::win {
namespace {

// Upgrades in a row without a document that committed: sites that send
// their https address back to http, or to one another, end here.
constexpr uint32_t kMostUpgradesInRow = 4;

// Whether a failed address is the upgraded load's (or a redirect of it
// within its site).
bool upgraded_load(const PolledView& polled, const std::string& url) {
  return polled.upgrade && url.starts_with("https:") && url_host(url) == url_host(polled.upgrade->secure);
}

// The upgraded load failed: its plain address waits for the end of the load.
void fail_upgrade(PolledView& polled) {
  polled.https_blocked = std::move(polled.upgrade->plain);
  polled.upgrade.reset();
  polled.upgrades_in_row = 0;
}

}  // namespace

void add_https_only_hooks(platform::ViewHooks& hooks, const std::shared_ptr<PolledView>& entry,
                          const std::shared_ptr<ContentRegistry>& registry) {
  std::weak_ptr<PolledView> weak_entry = entry;
  std::weak_ptr<ContentRegistry> weak_registry = registry;
  hooks.insecure_navigation = [weak_entry, weak_registry](std::string url, bool own) {
    auto polled = weak_entry.lock();
    auto live = weak_registry.lock();
    if (!polled || !live || !live->shared.https_only) return false;
    std::optional<std::string> secure = net::https_upgrade_url(url, live->shared.http_fallback_hosts);
    if (!secure) return false;
    // A load the user asked for starts afresh, whatever became of the
    // last upgrade (stopped, or turned into a download, it never ended).
    if (own) {
      polled->upgrades_in_row = 0;
    } else if (polled->upgrade &&
               (url_host(url) == url_host(polled->upgrade->plain) || polled->upgrades_in_row >= kMostUpgradesInRow)) {
      // The secure address led back to plain http: the site has no https
      // of its own.
      fail_upgrade(*polled);
      return true;
    }
    ++polled->upgrades_in_row;
    polled->upgrade = HttpsUpgradeInFlight{.secure = *secure, .plain = std::move(url)};
    polled->https_blocked.reset();
    ++live->https_upgrades;
    live->counters_changed = true;
    (void)send_app_event(polled->proxy, AppEvent::HttpsUpgrade{.url = std::move(*secure), .tab = polled->view_id});
    return true;
  };
  hooks.committed = [weak_entry, then = std::move(hooks.committed)](
                        std::string url, std::optional<platform::PageCertificate> certificate) {
    if (auto polled = weak_entry.lock()) {
      polled->upgrade.reset();
      polled->upgrades_in_row = 0;
    }
    if (then) then(std::move(url), std::move(certificate));
  };
  hooks.load_failed = [weak_entry, then = std::move(hooks.load_failed)](
                          std::string url, net::NetError error) -> std::optional<std::string> {
    if (auto polled = weak_entry.lock(); polled && upgraded_load(*polled, url)) fail_upgrade(*polled);
    return then ? then(std::move(url), error) : std::nullopt;
  };
  hooks.cert_error = [weak_entry, then = std::move(hooks.cert_error)](std::string url, platform::CertProblem problem) {
    if (auto polled = weak_entry.lock(); polled && upgraded_load(*polled, url)) return fail_upgrade(*polled);
    if (then) then(std::move(url), problem);
  };
}

}  // namespace orvel::win
