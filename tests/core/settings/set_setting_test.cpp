/*
 * Applies single key and value pairs to a Settings record and checks the return value, the record
 * and the log together. An accepted value is normalised, stored and not logged. A refused one
 * returns false, leaves the record as it was and logs one warning.
 */
#include "core/settings/set_setting.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/log_capture.h"

namespace orvel {
namespace {

TEST(SetSetting, ReplacesOneMemberAndNormalises) {
  testing::LogCapture log;
  Settings s;
  // Too large a width is no error: 1000 is accepted and stored as 420.
  EXPECT_TRUE(set_setting(s, "sidebarWidth", 1000));
  EXPECT_EQ(s.sidebar_width, 420u);
  EXPECT_TRUE(set_setting(s, "theme", "dark"));
  EXPECT_EQ(s.theme, Theme::Dark);
  // The blank entry is dropped, the second b.vn is dropped as a duplicate, and the rest come out
  // sorted.
  EXPECT_TRUE(set_setting(s, "shieldExceptions", json::Value::array({"b.vn", " ", "a.vn", "b.vn"})));
  EXPECT_EQ(s.shield_exceptions, (std::vector<std::string>{"a.vn", "b.vn"}));
  EXPECT_TRUE(set_setting(s, "miniPlayerPos", json::Value::array({-5, 7})));
  EXPECT_EQ(s.mini_player_pos, (PositionPair{-5, 7}));
  // Everything else, the two late keys included, stays as it was.
  Settings expected;
  expected.sidebar_width = 420;
  expected.theme = Theme::Dark;
  expected.shield_exceptions = {"a.vn", "b.vn"};
  expected.mini_player_pos = PositionPair{-5, 7};
  EXPECT_EQ(s, expected);
  EXPECT_TRUE(log.records().empty());
}

TEST(SetSetting, NullClearsOnlyTheOptionalMembers) {
  testing::LogCapture log;
  Settings s;
  s.sync_source = SyncSource{"firefox", "/p", "default", true, true};
  s.mini_player_pos = PositionPair{1, 2};
  EXPECT_TRUE(set_setting(s, "syncSource", nullptr));
  EXPECT_TRUE(set_setting(s, "miniPlayerPos", nullptr));
  EXPECT_EQ(s, Settings{});
  // homepage is a plain string, so null is a type error here. That the log then holds just this
  // one warning also proves that the two clears above were silent.
  EXPECT_FALSE(set_setting(s, "homepage", nullptr));
  EXPECT_EQ(log.messages(log::Level::Warn),
            std::vector<std::string>{"giá trị setting homepage không hợp lệ: invalid type: null, expected a string"});
}

TEST(SetSetting, RefusedKeysAndBadValuesChangeNothing) {
  struct Case {
    const char* key;
    json::Value value;
    std::string warning;
  };
  // The first four rows fail on the key, and matching is case-sensitive, so Theme is refused. The
  // last three have a good key with a bad value, and their warning adds the reason.
  const Case cases[] = {
      {"window", json::Value::object(), "setting không hợp lệ: window"},
      {"lastFilterUpdate", 5, "setting không hợp lệ: lastFilterUpdate"},
      {"Theme", "dark", "setting không hợp lệ: Theme"},
      {"", true, "setting không hợp lệ: "},
      {"theme", "Dark",
       "giá trị setting theme không hợp lệ: unknown variant `Dark`, expected one of `system`, `light`, `dark`"},
      {"sidebarWidth", 264.0,
       "giá trị setting sidebarWidth không hợp lệ: invalid type: floating point `264.0`, "
       "expected u32"},
      {"timeLimits", json::Value::array({json::Value::object()}),
       "giá trị setting timeLimits không hợp lệ: missing field `host`"},
  };
  for (const auto& c : cases) {
    testing::LogCapture log;
    Settings s;
    // A non-default accent lets the comparison below catch a refusal that resets the record to its
    // defaults.
    s.accent = "#123456";
    const Settings before = s;
    EXPECT_FALSE(set_setting(s, c.key, c.value)) << c.key;
    EXPECT_EQ(s, before) << c.key;
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u) << c.key;
    EXPECT_EQ(records[0].level, log::Level::Warn);
    EXPECT_EQ(records[0].target, "orvel_browser::win::commands");
    EXPECT_EQ(records[0].message, c.warning);
  }
}

}  // namespace
}  // namespace orvel
