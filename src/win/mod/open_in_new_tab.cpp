// Tabs that pages open.

#include "core/log/log.h"
#include "core/omnibox/internal_pages.h"
#include "win/app/tab_lifecycle.h"
#include "win/mod/tab_events.h"
#include "win/mod/tab_lookup.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

bool is_web_target(std::string_view url) {
  if (url.empty() || url == "about:blank") return true;
  return (url.starts_with("http://") || url.starts_with("https://")) && !omnibox::is_internal_page_url(url);
}

}  // namespace

void on_open_in_new_tab(App& app, AppEvent::OpenInNewTab event) {
  // The tab's own address may still name the page it showed before, so the
  // document that asked decides; unknown counts as a web page.
  const bool from_internal_page = event.initiator && omnibox::is_internal_page_url(*event.initiator);
  if (!from_internal_page && !is_web_target(event.url)) {
    log::info(kTarget, "trang web định mở một địa chỉ không phải web trong tab mới: bỏ qua");
    return;
  }
  std::optional<std::string> profile;
  bool incognito = false;
  if (const tabs::Tab* opener = find_tab(app, event.tab)) {
    profile = opener->profile;
    incognito = opener->incognito;
  }
  open_tab(app, std::move(event.url), std::move(profile), incognito, event.tab, true);
}

}  // namespace orvel::win
