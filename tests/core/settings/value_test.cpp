/*
 * Checks the conversion between a Settings record and a JSON value in both directions. Going out,
 * settings_to_value gives an object whose keys are in byte order, at the top level and in nested
 * objects. Coming back, settings_from_value starts from settings_read_base and overwrites the
 * members it finds, or returns an error message without a line and column. It checks types and
 * integer ranges but does not normalise.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "array_form.h"
#include "core/json/json.h"
#include "core/settings/settings_json.h"

namespace orvel {
namespace {

// Reports a parse failure with ADD_FAILURE because the ASSERT macros need a function that returns
// void. The caller still gets a value and goes on.
json::Value parsed(std::string_view text) {
  json::Value v;
  auto status = json::parse(text, v);
  if (!status.ok()) ADD_FAILURE() << text << ": " << status.message();
  return v;
}

TEST(SettingsValue, DefaultRecordAsAValue) {
  const json::Value v = settings_to_value(default_settings());
  ASSERT_TRUE(v.is_object());
  EXPECT_EQ(v.size(), kSettingsMemberCount);
  // accent comes first by byte order, although tabLayout is the first member in declaration order,
  // which the written file follows.
  EXPECT_EQ(v.begin().key(), "accent");
  EXPECT_EQ((--v.end()).key(), "youtubeTheater");
  EXPECT_TRUE(v.at("syncSource").is_null());
  EXPECT_TRUE(v.at("miniPlayerPos").is_null());
  for (const char* key : {"hiddenElements", "boosts"}) EXPECT_EQ(v.at(key), json::Value::object()) << key;
  for (const char* key : {"shieldExceptions", "spaces", "popupAllow", "timeLimits"})
    EXPECT_EQ(v.at(key), json::Value::array()) << key;
  EXPECT_EQ(json::write_text(v.at("window"), json::Layout::Compact),
            R"({"height":820,"maximized":false,"width":1280,"x":-1,"y":-1})");
  EXPECT_EQ(json::write_text(v.at("sideApps").at(0), json::Layout::Compact),
            R"({"id":"messenger","name":"Messenger","url":"https://www.messenger.com/"})");

  // Capital letters sort first.
  std::vector<std::string> keys;
  for (auto it = v.begin(); it != v.end(); ++it) keys.push_back(it.key());
  // Gives a key's index in the iteration order. The pairs below differ first in a capital against
  // a small letter or in two capitals: autoUpdate comes before autofill because U is 0x55 and f is
  // 0x66.
  auto at = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
  EXPECT_LT(at("autoSync"), at("autoUpdate"));
  EXPECT_LT(at("autoUpdate"), at("autofill"));
  EXPECT_LT(at("sidePanelWidth"), at("sidebarCollapsed"));
}

TEST(SettingsValue, NestedValuesAndNegativeNumbers) {
  Settings s;
  s.mini_player_pos = PositionPair{-5, 7};
  s.boosts["a.vn"] = Boost{};
  // The initialiser follows declaration order (id, profile, name, color), while the expected text
  // below has the same members sorted by key.
  s.spaces = {Space{2, "p1", "Việc", "#5291DE"}};
  s.time_limits = {{"a.vn", 30}};
  s.sync_source = SyncSource{"firefox", "/p", "default", true, true};
  const json::Value v = settings_to_value(s);
  EXPECT_EQ(json::write_text(v.at("miniPlayerPos"), json::Layout::Compact), "[-5,7]");
  EXPECT_EQ(json::write_text(v.at("boosts"), json::Layout::Compact),
            R"({"a.vn":{"css":"","font":"","look":"","on":true}})");
  EXPECT_EQ(json::write_text(v.at("spaces"), json::Layout::Compact),
            R"([{"color":"#5291DE","id":2,"name":"Việc","profile":"p1"}])");
  EXPECT_EQ(json::write_text(v.at("timeLimits"), json::Layout::Compact), R"([{"host":"a.vn","minutes":30}])");
  EXPECT_EQ(json::write_text(v.at("syncSource"), json::Layout::Compact),
            R"({"bookmarks":true,"browser":"firefox","history":true,"profilePath":"/p","targetProfile":"default"})");
}

TEST(SettingsValue, ReadsLikeTheFileWithoutPositions) {
  struct Reads {
    const char* text;
    std::function<void(Settings&)> change;
  };
  // Absent members keep their base value, in an object or in an array, which is read by position:
  // the first element is tabLayout. An enum may also be a map with one key and a null value.
  // Unknown keys such as Theme are ignored. 4294967295 is the largest u32 and is kept as it is,
  // with no clamp to 420.
  const Reads reads[] = {
      {"{}", [](Settings&) {}},
      {"[]", [](Settings&) {}},
      {R"({"theme":"dark"})", [](Settings& s) { s.theme = Theme::Dark; }},
      {R"({"theme":{"dark":null}})", [](Settings& s) { s.theme = Theme::Dark; }},
      {R"({"Theme":"dark"})", [](Settings&) {}},
      {R"(["vertical"])", [](Settings& s) { s.tab_layout = TabLayout::Vertical; }},
      {R"({"syncSource":null,"miniPlayerPos":[-5,7]})",
       [](Settings& s) {
         // syncSource needs no change here, because null leaves it empty, as it is in the read
         // base.
         s.mini_player_pos = PositionPair{-5, 7};
       }},
      {R"({"sidebarWidth":4294967295})", [](Settings& s) { s.sidebar_width = 4294967295; }},
  };
  for (const auto& c : reads) {
    // Built anew for each row, so that one row's change does not reach the next.
    Settings expected = settings_read_base();
    c.change(expected);
    auto read = settings_from_value(parsed(c.text));
    ASSERT_TRUE(read.ok()) << c.text << ": " << read.message();
    EXPECT_EQ(*read, expected) << c.text;
  }

  // The array form with one element too many. The error counts all 84 elements, so the form itself
  // has 83.
  json::Value long_array = testing::array_form(Settings{});
  long_array.push_back(true);
  struct Fails {
    std::string text;
    std::string message;
  };
  // The order of checks decides the message. For [10,"a",30] the bad second element is reported
  // before the surplus third. With a bad theme and a null accent, accent is reported although it
  // is written later, because the parsed object is walked in key order. A pair that is too short
  // names the size it needs, while one that is too long asks for fewer elements. An entry of
  // timeLimits may be an array as well as an object.
  const Fails fails[] = {
      {"null", "invalid type: null, expected struct Settings"},
      {"true", "invalid type: boolean `true`, expected struct Settings"},
      {"5", "invalid type: integer `5`, expected struct Settings"},
      {R"({"accent":null})", "invalid type: null, expected a string"},
      {R"({"window":null})", "invalid type: null, expected struct WindowState"},
      {R"({"miniPlayerPos":[10]})", "invalid length 1, expected a tuple of size 2"},
      {R"({"miniPlayerPos":[]})", "invalid length 0, expected a tuple of size 2"},
      {R"({"miniPlayerPos":[10,20,30]})", "invalid length 3, expected fewer elements in array"},
      {R"({"miniPlayerPos":[10,"a",30]})", R"(invalid type: string "a", expected i32)"},
      {R"({"miniPlayerPos":{}})", "invalid type: map, expected a tuple of size 2"},
      {R"({"sidebarWidth":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"sidebarWidth":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"sidebarWidth":264.0})", "invalid type: floating point `264.0`, expected u32"},
      {R"({"theme":"bogus","accent":null})", "invalid type: null, expected a string"},  // first in byte order
      {R"({"theme":"Dark"})", "unknown variant `Dark`, expected one of `system`, `light`, `dark`"},
      {R"({"theme":{}})", "invalid value: map, expected map with a single key"},
      {R"({"theme":{"dark":null,"light":null}})", "invalid value: map, expected map with a single key"},
      {R"({"theme":3})", "invalid type: integer `3`, expected string or map"},
      {R"({"timeLimits":[["a.vn",30,1]]})", "invalid length 3, expected fewer elements in array"},
      {R"({"timeLimits":[{}]})", "missing field `host`"},
      {R"({"window":[1,2,3,4,false,6]})", "invalid length 6, expected fewer elements in array"},
      {json::write_text(long_array, json::Layout::Compact), "invalid length 84, expected fewer elements in array"},
  };
  for (const auto& c : fails) {
    auto read = settings_from_value(parsed(c.text));
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.message(), c.message) << c.text;
  }
}

}  // namespace
}  // namespace orvel
