#include "win/content/content_registry.h"

#include "core/tabs/security.h"
#include "win/content/view_ops.h"

namespace orvel::win {
namespace {

void post(const PolledView& entry, AppEvent event) {
  (void)send_app_event(entry.proxy, std::move(event));
}

void poll_one(PolledView& entry) {
  platform::WebView& view = *entry.view;
  const std::string url = current_view_url(view);
  const bool loading = view.loading();
  const bool can_back = view.can_go(-1);
  const bool can_forward = view.can_go(1);
  const uint64_t id = entry.view_id;

  if (loading && !entry.loading) post(entry, AppEvent::NavStarting{.url = url, .tab = id});
  if (!url.empty() && url != entry.last_url) {
    entry.last_url = url;
    post(entry, AppEvent::SourceChanged{.url = url, .tab = id});
  }
  if (can_back != entry.can_back || can_forward != entry.can_forward) {
    entry.can_back = can_back;
    entry.can_forward = can_forward;
    post(entry, AppEvent::HistoryChanged{.tab = id, .can_back = can_back, .can_forward = can_forward});
  }
  if (!loading && entry.loading) {
    post(entry, AppEvent::HistoryChanged{.tab = id, .can_back = can_back, .can_forward = can_forward});
    post(entry, AppEvent::NavCompleted{.tab = id});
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

}  // namespace

void poll_content_views(ContentRegistry& registry) {
  // A copy: views made or dropped while the pass runs do not disturb it.
  const std::vector<std::shared_ptr<PolledView>> views = registry.views;
  for (const auto& entry : views)
    if (entry->view) poll_one(*entry);
}

}  // namespace orvel::win
