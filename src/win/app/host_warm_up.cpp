#include "win/app/host_warm_up.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "core/log/log.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

// A lookup still going after this is of no use to the visit it prepares.
constexpr std::chrono::seconds kLookupTimeout{10};

}  // namespace

void warm_up_host(App& app, std::string_view host) {
  if (app.safe_mode || app.settings.preload == Preload::Off) return;
  std::string name = text::ascii_lower(text::trim_unicode_space(host));
  const auto now_ms = static_cast<uint64_t>(log::epoch_ms_now());
  if (!net::mark_host_warmed(app.warmed_hosts, name, now_ms)) return;
  if (app.host_warm_ups.running() >= kHostWarmUpsRunning) return;
  // The lookup answers the system's cache; its result is of no use here.
  // A quit stops the wait at once, so no lookup holds the quit up.
  const bool started =
      app.host_warm_ups.start([name = std::move(name), resolver = app.warm_up_resolver](std::stop_token stop) {
        const net::Deadline deadline = net::Clock::now() + kLookupTimeout;
        if (resolver) {
          (void)resolver(name, deadline);
        } else {
          (void)net::system_resolve(name, deadline, std::move(stop));
        }
      });
  if (!started) log::error(kTarget, "failed to spawn thread");
}

}  // namespace orvel::win
