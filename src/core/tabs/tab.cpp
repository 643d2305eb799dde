/*
 * Builds fresh tab records and derives the key by which tabs are partitioned.
 */
#include "core/tabs/tab.h"

namespace orvel::tabs {

std::string_view profile_key(const Tab& tab) {
  // For a normal tab the view points into `tab.profile`, so it must not outlive the tab or a
  // change of that string.
  return tab.incognito ? kPrivateKey : std::string_view(tab.profile);
}

bool same_profile_key(const Tab& a, const Tab& b) {
  return profile_key(a) == profile_key(b);
}

Tab new_tab_record(std::uint64_t id, std::string_view profile, bool incognito, std::string_view url,
                   std::int64_t now_ms) {
  Tab tab;
  tab.id = id;
  tab.profile = profile;
  tab.incognito = incognito;
  tab.url = url;
  tab.security = security_class(url);
  tab.last_active = now_ms;
  return tab;
}

}  // namespace orvel::tabs
