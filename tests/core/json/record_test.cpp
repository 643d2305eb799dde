/*
 * Reads JSON into the fixture records by two routes: from_text works on characters and ends its
 * failures with a line and column, while from_value walks a Value already in memory and has no
 * place to report. Two table runners share one kind of row, an input with the message it must
 * give, and absent() supplies the starting record for checks of successful reads. Messages are
 * matched in full, so a changed word or column in the reader breaks a row here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/json/json.h"
#include "fixtures.h"

namespace {

namespace json = orvel::json;
using fixture::Prefs;
using fixture::Theme;
using fixture::TimeLimit;
using fixture::WindowState;
using json::Value;

// Gives the record an empty object reads as. It differs from a default-constructed Prefs, which
// has floatMigrated true and a version text: a read that doesn't find those two leaves false and
// an empty string. Expected records start here and set just what their input names.
Prefs absent() {
  Prefs p;
  p.floatMigrated = false;
  p.lastRunVersion.clear();
  return p;
}

struct Case {
  std::string input;
  std::string error;  // empty: the read succeeds
};

// ASSERT_FALSE returns from this function only, so a row that reads when it should fail ends its
// own table, while later tables in the same test still run.
template <class T>
void expect_text_cases(std::initializer_list<Case> cases) {
  for (const auto& c : cases) {
    auto r = json::from_text<T>(c.input);
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok()) << c.input << ": " << (r.ok() ? "" : r.message());
    } else {
      ASSERT_FALSE(r.ok()) << c.input;
      EXPECT_EQ(r.message(), c.error) << c.input;
    }
  }
}

template <class T>
void expect_value_cases(std::initializer_list<Case> cases) {
  for (const auto& c : cases) {
    // The text is parsed before the reader under test sees it, and that step isn't checked here,
    // so rows must be well-formed JSON; syntax errors belong in the text tables.
    auto r = json::from_value<T>(Value::parse(c.input));
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok()) << c.input << ": " << (r.ok() ? "" : r.message());
    } else {
      ASSERT_FALSE(r.ok()) << c.input;
      EXPECT_EQ(r.message(), c.error) << c.input;
    }
  }
}

// The first fault in reading order wins: with `bogus` followed by a second theme, the duplicate is
// never reached. For integer members 264.0, 1e2 and -0 count as floating point, and so does
// 18446744073709551616, one past the largest u64. An integer that is merely out of range is an
// invalid value, not an invalid type.
TEST(JsonRecordText, SettingsLikeRecordFailures) {
  // Columns count from 1. The sidebarWidth 4294967296 starts at column 17 and is reported at its
  // last digit, 26. A duplicate key is reported just before its colon: at its closing quote, 23,
  // in the first row, and at the space after it, 26, in the second. Surplus elements are refused
  // where they begin, so [10,20,30] stops at column 25, and a Prefs array stops at its thirteenth
  // element.
  expect_text_cases<Prefs>({
      {R"({"theme":"dark","theme":"light"})", "duplicate field `theme` at line 1 column 23"},
      {R"({"theme":"dark" , "theme" : "light"})", "duplicate field `theme` at line 1 column 26"},
      {R"({"theme":"bogus","theme":"dark"})",
       "unknown variant `bogus`, expected one of `system`, `light`, `dark` at line 1 column 16"},
      {R"({"theme":"Dark"})", "unknown variant `Dark`, expected one of `system`, `light`, `dark` at line 1 column 15"},
      {R"({"theme":5})", "expected value at line 1 column 10"},
      {R"({"theme":null})", "expected value at line 1 column 10"},
      {R"({"theme":{"dark":5}})", "invalid type: integer `5`, expected unit at line 1 column 18"},
      {R"({"theme":{"dark":null,"x":1}})", "expected value at line 1 column 21"},
      {R"({"sidebarWidth":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 26"},
      {R"({"sidebarWidth":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 18"},
      {R"({"sidebarWidth":264.0})", "invalid type: floating point `264.0`, expected u32 at line 1 column 21"},
      {R"({"sidebarWidth":1e2})", "invalid type: floating point `100.0`, expected u32 at line 1 column 19"},
      {R"({"sidebarWidth":-0})", "invalid type: floating point `-0.0`, expected u32 at line 1 column 18"},
      {R"({"sidebarWidth":"264"})", "invalid type: string \"264\", expected u32 at line 1 column 21"},
      {R"({"sidebarWidth":true})", "invalid type: boolean `true`, expected u32 at line 1 column 20"},
      {R"({"sidebarWidth":[1]})", "invalid type: sequence, expected u32 at line 1 column 17"},
      {R"({"lastUpdateCheck":-5})", "invalid value: integer `-5`, expected u64 at line 1 column 21"},
      {R"({"lastUpdateCheck":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 39"},
      {R"({"window":null})", "invalid type: null, expected struct WindowState at line 1 column 14"},
      {R"({"window":7})", "invalid type: integer `7`, expected struct WindowState at line 1 column 11"},
      {R"({"accent":null})", "invalid type: null, expected a string at line 1 column 14"},
      {R"({"filterLists":{}})", "invalid type: map, expected a sequence at line 1 column 16"},
      {R"({"filterLists":["a",1]})", "invalid type: integer `1`, expected a string at line 1 column 21"},
      {R"({"hiddenElements":null})", "invalid type: null, expected a map at line 1 column 22"},
      {R"({"timeLimits":null})", "invalid type: null, expected a sequence at line 1 column 18"},
      {R"({"timeLimits":[{"host":"a"}]})", "missing field `minutes` at line 1 column 27"},
      {R"({"miniPlayerPos":[10]})", "invalid length 1, expected a tuple of size 2 at line 1 column 21"},
      {R"({"miniPlayerPos":[]})", "invalid length 0, expected a tuple of size 2 at line 1 column 19"},
      {R"({"miniPlayerPos":[10,20,30]})", "trailing characters at line 1 column 25"},
      {R"({"miniPlayerPos":[10,2147483648]})", "invalid value: integer `2147483648`, expected i32 at line 1 column 31"},
      {R"({"theme":"dark",})", "trailing comma at line 1 column 17"},
      {"null", "invalid type: null, expected struct Prefs at line 1 column 4"},
      {R"("x")", "invalid type: string \"x\", expected struct Prefs at line 1 column 3"},
      {"{} x", "trailing characters at line 1 column 4"},
      {R"(["light",1,2,"#fff",[],{},{},[],null,{},false,"v",1])", "trailing characters at line 1 column 51"},
      {R"(["light",1,2,"#fff",[],{},{},[],null,{},false,"v",])", "trailing comma at line 1 column 51"},
      {R"(["light" 1])", "expected `,` or `]` at line 1 column 10"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {" \n ", "EOF while parsing a value at line 2 column 1"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
  });
}

TEST(JsonRecordText, SettingsLikeRecordReads) {
  EXPECT_EQ(json::from_text<Prefs>("{}").value(), absent());
  // An array fills members by position, and a short one leaves the rest as if absent.
  EXPECT_EQ(json::from_text<Prefs>("[]").value(), absent());
  EXPECT_EQ(json::from_text<Prefs>("{}\n\n").value(), absent());
  EXPECT_EQ(json::from_text<Prefs>(R"({"Theme":"dark"})").value(), absent());
  // Unknown members are skipped whole, nested values included, and repeating one isn't a failure
  // as it is for a known member.
  EXPECT_EQ(json::from_text<Prefs>(R"({"x":{"a":[1,{"b":2}]},"x":3})").value(), absent());

  // One choice in three spellings: the plain name, a key whose `h` is escaped, and a map with the
  // variant as its single key and null as its content.
  Prefs dark = absent();
  dark.theme = Theme::Dark;
  EXPECT_EQ(json::from_text<Prefs>(R"({"theme":"dark"})").value(), dark);
  EXPECT_EQ(json::from_text<Prefs>(R"({"t\u0068eme":"dark"})").value(), dark);
  EXPECT_EQ(json::from_text<Prefs>(R"({"theme":{"dark":null}})").value(), dark);

  Prefs light = absent();
  light.theme = Theme::Light;
  EXPECT_EQ(json::from_text<Prefs>(R"(["light"])").value(), light);

  auto p = json::from_text<Prefs>(R"({"sidebarWidth":4294967295,"miniPlayerPos":[-5,7],
    "hiddenElements":{"b.com":["x"],"a.com":["y"],"b.com":["z"]},
    "boosts":{"s":{"css":"p{}"}},"timeLimits":[{"minutes":30,"host":"a","extra":[{}]}],
    "floatMigrated":true,"lastRunVersion":"0.1.29","window":[100,50]})");
  ASSERT_TRUE(p.ok()) << p.message();
  EXPECT_EQ(p->sidebarWidth, 4294967295u);
  EXPECT_EQ(p->miniPlayerPos, std::make_pair(-5, 7));
  // Unlike a record's members, a map's keys may repeat: the second b.com replaces the first list
  // instead of adding to it, which leaves two entries. Iteration follows key order, so a.com comes
  // first though it was written second.
  ASSERT_EQ(p->hiddenElements.size(), 2u);
  EXPECT_EQ(p->hiddenElements.begin()->first, "a.com");
  EXPECT_EQ(p->hiddenElements.at("b.com"), std::vector<std::string>{"z"});
  // The input gives just css, so `on` comes from the record's default.
  EXPECT_TRUE(p->boosts.at("s").on);
  EXPECT_EQ(p->boosts.at("s").css, "p{}");
  EXPECT_EQ(p->timeLimits, (std::vector<TimeLimit>{{"a", 30}}));
  EXPECT_TRUE(p->floatMigrated);
  // The two-element array sets x and y; the other three members keep their defaults.
  EXPECT_EQ(p->window, (WindowState{100, 50, 1280, 820, false}));

  // A map's key with an escape outlives the escaped keys of its value.
  auto escaped = json::from_text<Prefs>(R"({"boosts":{"\u0073ite":{"c\u0073s":"p{}","o\u006e":false}}})");
  ASSERT_TRUE(escaped.ok()) << escaped.message();
  ASSERT_EQ(escaped->boosts.size(), 1u);
  EXPECT_EQ(escaped->boosts.begin()->first, "site");
  EXPECT_EQ(escaped->boosts.begin()->second.css, "p{}");

  // This member is optional, so null reads as empty, whereas null for accent or window is a
  // failure.
  auto none = json::from_text<Prefs>(R"({"miniPlayerPos":null})");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->miniPlayerPos.has_value());
}

// Unlike Prefs, TimeLimit needs both its members, so an empty object and a short array fail. A
// missing member is reported at the closing brace, once the whole object has been seen, and a
// `host` inside the skipped `junk` doesn't count. Minutes are bounded by u32 alone, so 0 reads.
TEST(JsonRecordText, NestedRecordRules) {
  expect_text_cases<TimeLimit>({
      {"{}", "missing field `host` at line 1 column 2"},
      {R"({"host":"a"})", "missing field `minutes` at line 1 column 12"},
      {R"({"minutes":1,"junk":{"host":1}})", "missing field `host` at line 1 column 31"},
      {R"(["a"])", "invalid length 1, expected struct TimeLimit with 2 elements at line 1 column 5"},
      {R"([])", "invalid length 0, expected struct TimeLimit with 2 elements at line 1 column 2"},
      {R"(["a",30,1])", "trailing characters at line 1 column 9"},
      {R"(["a",30,])", "trailing comma at line 1 column 9"},
      {R"({"host":"a","minutes":30,"host":"b"})", "duplicate field `host` at line 1 column 31"},
      {R"({"host":"a","minutes":-5})", "invalid value: integer `-5`, expected u32 at line 1 column 24"},
      {R"({"host":"a","minutes":30.5})", "invalid type: floating point `30.5`, expected u32 at line 1 column 26"},
      {R"({"minutes":30,"host":null})", "invalid type: null, expected a string at line 1 column 25"},
      {R"({"host":"a","minutes":0})", ""},
      {R"({"host":"a","minutes":4294967295})", ""},
      {R"(["a",30])", ""},
  });
  expect_text_cases<WindowState>({
      {R"({"x":-2147483648})", ""},
      {R"({"x":-2147483649})", "invalid value: integer `-2147483649`, expected i32 at line 1 column 16"},
      {R"({"maximized":"yes"})", "invalid type: string \"yes\", expected a boolean at line 1 column 18"},
  });
  expect_text_cases<fixture::Boost>(
      {{R"({"font":null})", "invalid type: null, expected a string at line 1 column 12"}});
  expect_text_cases<fixture::Count>(
      {{R"({"index":-1})", "invalid value: integer `-1`, expected usize at line 1 column 11"}});

  EXPECT_EQ(json::from_text<WindowState>(R"({"x":10})").value(), (WindowState{10, -1, 1280, 820, false}));
  EXPECT_FALSE(json::from_text<fixture::Boost>(R"({"on":false})").value().on);
}

// A value has no position, no duplicates and no budget; its members come in
// byte order, and surplus elements are counted instead of met as text.
TEST(JsonRecordValue, FailuresStandAlone) {
  // `accent` sorts before `theme`, so its null is reported although the bad theme is written
  // first. Elements are read before the surplus is counted: [10,"x",30] fails on the string,
  // [10,20,30] on its length. By the same rule the last row, 13 elements for 12 members, fails on
  // the 0 that lands in theme. A variant map needs exactly one key, so none and two give the same
  // message.
  expect_value_cases<Prefs>({
      {R"({"window":null})", "invalid type: null, expected struct WindowState"},
      {R"({"theme":"bogus","accent":null})", "invalid type: null, expected a string"},
      {R"({"theme":5})", "invalid type: integer `5`, expected string or map"},
      {R"({"theme":{}})", "invalid value: map, expected map with a single key"},
      {R"({"theme":{"dark":null,"light":null}})", "invalid value: map, expected map with a single key"},
      {R"({"theme":{"dark":1}})", "invalid type: integer `1`, expected unit"},
      {R"({"theme":"Dark"})", "unknown variant `Dark`, expected one of `system`, `light`, `dark`"},
      {R"({"sidebarWidth":264.0})", "invalid type: floating point `264.0`, expected u32"},
      {R"({"sidebarWidth":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"miniPlayerPos":[10]})", "invalid length 1, expected a tuple of size 2"},
      {R"({"miniPlayerPos":[10,20,30]})", "invalid length 3, expected fewer elements in array"},
      {R"({"miniPlayerPos":[10,"x",30]})", "invalid type: string \"x\", expected i32"},
      {R"({"miniPlayerPos":"x"})", "invalid type: string \"x\", expected a tuple of size 2"},
      {R"({"timeLimits":[["a",30,1]]})", "invalid length 3, expected fewer elements in array"},
      {"null", "invalid type: null, expected struct Prefs"},
      {R"([0,1,2,3,4,5,6,7,8,9,10,11,12])", "invalid type: integer `0`, expected string or map"},
  });
}

TEST(JsonRecordValue, ReadsAndRoundTrips) {
  EXPECT_EQ(json::from_value<Prefs>(Value::object()).value(), absent());
  EXPECT_EQ(json::from_value<Prefs>(Value::array()).value(), absent());

  // The values set here differ from the defaults, so a member lost on the way would show: window.x
  // would return as -1 and `on` as true. The record must survive a Value and both text layouts.
  Prefs p;
  p.theme = Theme::Light;
  p.miniPlayerPos = std::make_pair(-5, 7);
  p.hiddenElements["a"] = {"x", "y"};
  p.boosts["h"] = fixture::Boost{false, "f", "l", "c"};
  p.timeLimits = {{"a", 5}};
  p.window.x = -3;
  Value v = json::to_value(p);
  EXPECT_EQ(json::from_value<Prefs>(v).value(), p);
  EXPECT_EQ(json::from_text<Prefs>(json::to_text(p, json::Layout::Pretty)).value(), p);
  EXPECT_EQ(json::from_text<Prefs>(json::to_text(p, json::Layout::Compact)).value(), p);
  // A value built from signed C++ integers reads as the numbers it holds.
  Value built = {{"sidebarWidth", 300}, {"window", {{"x", -4}}}};
  // 300 is held as a signed int but fills a u32 member, so the reader must judge the number by its
  // value, not by its signedness.
  auto read = json::from_value<Prefs>(built);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read->sidebarWidth, 300u);
  EXPECT_EQ(read->window.x, -4);
}

}  // namespace
