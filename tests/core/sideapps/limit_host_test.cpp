/*
 * Checks how an address typed for a time limit is reduced to a bare host or refused, and that the
 * default side apps come in a fixed order.
 */
#include "core/sideapps/limit_host.h"

#include <gtest/gtest.h>

#include "core/sideapps/presets.h"

namespace orvel {
namespace {

TEST(LimitHost, Normalises) {
  struct Case {
    std::string given;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"  HTTPS://www.YouTube.com:443/watch?v=1#t ", "youtube.com"},
      {"facebook.com.", "facebook.com"},
      {"view-source:https://a.vn/x", "a.vn"},  // only what follows the last "://"
      {"m.example.com?q", "m.example.com"},
      {"www.", std::nullopt},
      {"localhost", std::nullopt},
      {"orvel.localhost", std::nullopt},
      {"10.0.0.1", std::nullopt},
      {"a..vn", std::nullopt},
      {"-a.vn", std::nullopt},
      {"a.vn-", std::nullopt},
      {".a.vn", std::nullopt},
      {"a_b.vn", std::nullopt},
      {"tiếng.vn", std::nullopt},
      {std::string(250, 'a') + ".com", std::nullopt},
      {std::string(249, 'a') + ".com", std::string(249, 'a') + ".com"},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_limit_host(c.given), c.expected) << c.given;
}

TEST(SideAppPresets, DefaultAppsInOrder) {
  const auto apps = default_side_apps();
  // Has to stop the test on a mismatch, because the loop below indexes two arrays of four entries
  // by the size of apps.
  ASSERT_EQ(apps.size(), 4u);
  const char* ids[] = {"messenger", "zalo", "telegram", "spotify"};
  const char* names[] = {"Messenger", "Zalo", "Telegram", "Spotify"};
  for (std::size_t i = 0; i < apps.size(); ++i) {
    EXPECT_EQ(apps[i].id, ids[i]);
    EXPECT_EQ(apps[i].name, names[i]);
    EXPECT_TRUE(apps[i].url.starts_with("https://")) << apps[i].url;
  }
  EXPECT_FALSE(side_app_preset("Zalo"));
}

}  // namespace
}  // namespace orvel
