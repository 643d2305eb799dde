#include "win/app/page_new_tab.h"

#include "core/log/log.h"
#include "core/omnibox/internal_pages.h"
#include "core/tabs/store.h"
#include "win/app/tab_lifecycle.h"

namespace orvel::win {
namespace {

constexpr std::string_view kTarget = "orvel_browser::win::app";

bool is_web_target(std::string_view url) {
  if (url.empty() || url == "about:blank") return true;
  return (url.starts_with("http://") || url.starts_with("https://")) && !omnibox::is_internal_page_url(url);
}

}  // namespace

void open_page_in_new_tab(App& app, std::string url, uint64_t opener, const std::optional<std::string>& initiator,
                          bool activate) {
  // The tab's own address may still name the page it showed before, so the
  // document that asked decides; unknown counts as a web page.
  const bool from_internal_page = initiator && omnibox::is_internal_page_url(*initiator);
  if (!from_internal_page && !is_web_target(url)) {
    log::info(kTarget, "trang web định mở một địa chỉ không phải web trong tab mới: bỏ qua");
    return;
  }
  std::optional<std::string> profile;
  bool incognito = false;
  if (const tabs::Tab* tab = tabs::tab_by_id(app.win.tabs, opener)) {
    profile = tab->profile;
    incognito = tab->incognito;
  }
  open_tab(app, std::move(url), std::move(profile), incognito, opener, activate);
}

}  // namespace orvel::win
