/*
 * Feeds 300 random records through sanitize_settings and checks limits that must hold for any
 * input. The seed is fixed, so the same build meets the same records on each run and a failure can
 * be repeated. The expectations look at the result alone, not at which entries were dropped or
 * why.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/filters/site_host.h"
#include "core/settings/colour.h"
#include "core/settings/sanitize.h"
#include "core/sideapps/side_url.h"
#include "core/text/utf8.h"
#include "random_settings.h"

namespace orvel {
namespace {

bool sorted_unique_not_blank(const std::vector<std::string>& list) {
  // Comparing neighbours finds every repeat because the list is known to be sorted by then.
  return std::is_sorted(list.begin(), list.end()) && std::adjacent_find(list.begin(), list.end()) == list.end() &&
         std::none_of(list.begin(), list.end(), [](const std::string& s) { return text::is_blank(s); });
}

// Whatever a record holds, normalisation leaves the invariants that the
// rest of the browser relies on.
TEST(SanitizeProperty, RandomRecordsComeOutWithinTheirLimits) {
  testing::RandomSettings random(7);
  for (int i = 0; i < 300; ++i) {
    Settings s = random.next();
    sanitize_settings(s);
    // Names the record in failures, since most expectations below do not print what they looked
    // at.
    SCOPED_TRACE(i);
    EXPECT_GE(s.sidebar_width, 200u);
    EXPECT_LE(s.sidebar_width, 420u);
    EXPECT_GE(s.window.width, 480u);
    EXPECT_LE(s.window.height, 10000u);
    EXPECT_LE(s.newtab_dim, 80u);
    EXPECT_TRUE(check_hex_color(s.accent) && !is_rejected_hue(s.accent)) << s.accent;
    EXPECT_TRUE(sorted_unique_not_blank(s.shield_exceptions));
    EXPECT_TRUE(sorted_unique_not_blank(s.popup_allow));

    std::set<uint32_t> ids;
    std::map<std::string, int> per_profile;
    for (const auto& space : s.spaces) {
      EXPECT_FALSE(space.profile.empty());
      EXPECT_FALSE(space.name.empty());
      EXPECT_TRUE(check_hex_color(space.color));
      // Id 0 is exempt, as each profile may have one of its own, and it does not count towards the
      // limit of 8.
      if (space.id != 0) {
        EXPECT_TRUE(ids.insert(space.id).second);
        EXPECT_LE(++per_profile[space.profile], 8);
      }
    }

    EXPECT_LE(s.boosts.size(), 300u);
    // A key must already be in normal form, so normalising it again changes nothing.
    for (const auto& [host, boost] : s.boosts) EXPECT_EQ(normalize_site_host(host), host);

    EXPECT_LE(s.side_apps.size(), 12u);
    std::set<std::string> app_ids;
    for (const auto& app : s.side_apps) {
      EXPECT_TRUE(app_ids.insert(app.id).second);
      EXPECT_TRUE(normalize_side_url(app.url)) << app.url;
    }

    EXPECT_LE(s.time_limits.size(), 40u);
    std::set<std::string> hosts;
    for (const auto& limit : s.time_limits) {
      EXPECT_TRUE(hosts.insert(limit.host).second);
      EXPECT_GE(limit.minutes, 5u);
      EXPECT_LE(limit.minutes, 720u);
    }

    for (const auto& [host, selectors] : s.hidden_elements) {
      EXPECT_FALSE(host.empty());
      EXPECT_FALSE(selectors.empty());
      EXPECT_LE(selectors.size(), 200u);
    }
  }
}

}  // namespace
}  // namespace orvel
