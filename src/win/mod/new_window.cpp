// A page asks for a window of its own: it opens as a tab beside the page,
// unless the filter engine takes it for an advertisement. A link the user
// sends to a new tab opens beside the page too, behind it or in front. A
// window the view's own gate refused is told as a blocked pop-up.

#include "core/filters/shields.h"
#include "core/helpers/helpers.h"
#include "core/settings/host_lists.h"
#include "win/app/popup_blocked.h"
#include "win/mod/page_messages.h"
#include "win/mod/user_events.h"

namespace orvel::win {

void handle(EventEnv& env, AppEvent::NewWindow event) {
  App& app = env.app;
  using From = AppEvent::NewWindow::From;
  // Refused before it reached here: only told.
  if (event.from == From::Refused) {
    if (take_popup_report(app, event.tab, event.url))
      env.services.system.notify_popup_blocked(app, event.tab, event.url, kPopupGuardReason);
    return;
  }
  // A link the user sent to a new tab is no pop-up: it opens as the page
  // would have opened it in its own tab.
  if (event.from != From::Page) {
    handle_user_event(app, env.commands, env.services,
                      AppEvent::OpenInNewTab{.url = std::move(event.url),
                                             .tab = event.tab,
                                             .initiator = std::move(event.initiator),
                                             .activate = event.from == From::ClickFront});
    return;
  }
  // Judged by the document that asked: the tab's own address may still
  // name the page before it. Nobody known asking counts as no site.
  const std::string source = event.initiator.value_or("");
  const std::string host = url_host(source).value_or("");
  const bool blank = event.url.empty() || event.url == "about:blank";
  // Only the pages of a site allowed pop-ups reach here without the
  // user's action; every other request that arrives was the user's.
  const bool open = popups_allowed_for_host(app.settings, host) || blank || !app.settings.adblock ||
                    !filters::shields_apply_to_host(app.content->shared.shields, host) ||
                    !env.services.workers.engine_blocks_request(app, event.url, source);
  if (!open) {
    env.services.system.notify_popup_blocked(app, event.tab, event.url, "quảng cáo");
    return;
  }
  handle_user_event(
      app, env.commands, env.services,
      AppEvent::OpenInNewTab{.url = std::move(event.url), .tab = event.tab, .initiator = std::move(event.initiator)});
}

}  // namespace orvel::win
