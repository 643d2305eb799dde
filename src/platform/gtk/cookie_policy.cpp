// Which cookies the pages' network takes: the engine keeps the policy per
// data manager, and a private view has a manager of its own.

#include "platform/gtk/platform_impl.h"
#include "platform/gtk/view_impl.h"

namespace orvel::platform::gtk {

void GtkPlatform::apply_cookie_policy(WebKitWebsiteDataManager* manager) const {
  if (manager == nullptr) return;
  WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(manager);
  const WebKitCookieAcceptPolicy wanted =
      third_party_cookies_blocked_ ? WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY : WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS;
  webkit_cookie_manager_set_accept_policy(cookies, wanted);
}

void GtkPlatform::block_third_party_cookies(bool block) {
  third_party_cookies_blocked_ = block;
  for (const auto& [key, manager] : managers_) apply_cookie_policy(manager.get());
  for (const auto& [widget, view] : views_) apply_cookie_policy(webkit_web_view_get_website_data_manager(widget));
}

}  // namespace orvel::platform::gtk
