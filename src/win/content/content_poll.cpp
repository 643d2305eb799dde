#include "win/content/content_registry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/json/value.h"
#include "core/tabs/security.h"
#include "win/app/icon_fetches.h"
#include "win/content/content_rules.h"
#include "win/content/page_scripts.h"
#include "win/content/view_ops.h"
#include "win/content/view_rules.h"

namespace orvel::win {
namespace {

constexpr std::chrono::milliseconds kPollEvery{150};
// How long the pass goes on after the engine last told of a change, for
// what it tells of late or not at all.
constexpr std::chrono::seconds kPollQuiet{3};

void post(const PolledView& entry, AppEvent event) {
  (void)send_app_event(entry.proxy, std::move(event));
}

// Asks the loaded page which icon it declares and hands the answer on to
// be fetched for the tab.
void pick_favicon(PolledView& entry, const std::weak_ptr<IconFetches>& icons, std::string page) {
  entry.view->evaluate(std::string(kFaviconPickerScript), platform::ScriptWorld::Helper,
                       [icons, proxy = entry.proxy, id = entry.view_id, page = std::move(page)](std::string result) {
                         const std::shared_ptr<IconFetches> fetches = icons.lock();
                         if (!fetches) return;
                         const json::Value address = json::Value::parse(result, nullptr, false);
                         if (address.is_string()) fetches->fetch_favicon(id, page, address.get<std::string>(), proxy);
                       });
}

void poll_one(PolledView& entry, const ContentRegistry& registry, platform::Instant now) {
  const ContentShared& shared = registry.shared;
  platform::WebView& view = *entry.view;
  // While one navigation moves between the engine's processes the view can
  // read as having no address for a moment: the page keeps the last one.
  std::string url = current_view_url(view);
  if (url.empty()) url = entry.last_url;
  const bool loading = view.loading();
  const bool can_back = view.can_go(-1);
  const bool can_forward = view.can_go(1);
  const uint64_t id = entry.view_id;

  if (loading && !entry.loading) post(entry, AppEvent::NavStarting{.url = url, .tab = id});
  if (!url.empty() && url != entry.last_url) {
    entry.last_url = url;
    post(entry, AppEvent::SourceChanged{.url = url, .tab = id});
    view.evaluate(std::string(kAddressMovedScript), platform::ScriptWorld::Helper);
  }
  align_view_rules(entry, shared, rules_address(entry, url, loading, now));
  if (can_back != entry.can_back || can_forward != entry.can_forward) {
    entry.can_back = can_back;
    entry.can_forward = can_forward;
    post(entry, AppEvent::HistoryChanged{.tab = id, .can_back = can_back, .can_forward = can_forward});
  }
  if (!loading && entry.loading) {
    post(entry, AppEvent::HistoryChanged{.tab = id, .can_back = can_back, .can_forward = can_forward});
    AppEvent::NavCompleted completed{.tab = id};
    if (entry.showing_failure) completed.failed = entry.failure.value_or(net::NetError::Other);
    const bool failed = completed.failed.has_value();
    post(entry, std::move(completed));
    if (entry.cert_problem)
      post(entry, AppEvent::CertError{.url = url, .tab = id, .code = *std::exchange(entry.cert_problem, std::nullopt)});
    if (entry.https_blocked)
      post(entry, AppEvent::HttpsBlocked{.url = *std::exchange(entry.https_blocked, std::nullopt), .tab = id});
    const std::string loaded = current_view_url(view);
    if (!failed && (loaded.starts_with("http://") || loaded.starts_with("https://")))
      pick_favicon(entry, registry.icons, loaded);
  }
  entry.loading = loading;
  if (std::optional<bool> audible = view.playing_audio(); audible && *audible != entry.audible) {
    entry.audible = *audible;
    post(entry, AppEvent::Audio{.tab = id, .playing = *audible});
  }
  if (entry.security_due && entry.page_security) {
    entry.security_due = false;
    post(entry, AppEvent::Security{.state = tabs::security_report(*entry.page_security), .tab = id});
  }
}

// Something still moves: the pass must come again.
bool polling_wanted(const ContentRegistry& registry, platform::Instant now) {
  if (now < registry.poll_until || registry.shared.start_rules_pending) return true;
  for (const auto& entry : registry.views)
    if (entry->view && (entry->loading || entry->decided_url)) return true;
  return false;
}

void arm_poll(platform::Platform& platform, const std::weak_ptr<ContentRegistry>& weak) {
  platform.after(kPollEvery, [&platform, weak] {
    auto live = weak.lock();
    if (!live) return;
    poll_content_views(*live, platform.now());
    if (polling_wanted(*live, platform.now()))
      arm_poll(platform, weak);
    else
      live->poll_armed = false;
  });
}

}  // namespace

void keep_polling(platform::Platform& platform, const std::shared_ptr<ContentRegistry>& registry) {
  registry->poll_until = std::max(registry->poll_until, platform.now() + kPollQuiet);
  if (std::exchange(registry->poll_armed, true)) return;
  arm_poll(platform, registry);
}

void poll_content_view(ContentRegistry& registry, PolledView& entry, platform::Instant now) {
  if (entry.view) poll_one(entry, registry, now);
}

void poll_content_views(ContentRegistry& registry, platform::Instant now) {
  // A start's list that takes too long holds the first pages no longer.
  if (registry.shared.start_rules_pending && now >= registry.shared.start_rules_until) release_start_hold(registry);
  // A copy: views made or dropped while the pass runs do not disturb it.
  const std::vector<std::shared_ptr<PolledView>> views = registry.views;
  for (const auto& entry : views) {
    if (!entry->view) continue;
    // Nothing a view held waits past the hold, whenever it was held.
    if (!registry.shared.start_rules_pending) entry->view->release_navigations();
    poll_one(*entry, registry, now);
  }
}

}  // namespace orvel::win
