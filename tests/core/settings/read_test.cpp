/*
 * Pins down how settings text is parsed: which inputs are accepted, what record they give, and the
 * exact message and position for those that fail. Accepted texts go through expect_reads, which
 * compares the result with settings_read_base() plus a small change, and rejected texts go through
 * expect_fails. Reading checks form and type but not sensible limits, so a time limit of 0 minutes
 * comes through unchanged. The last tests cover the array form of the whole record and the text
 * checks on skipped values.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "array_form.h"
#include "core/json/json.h"
#include "core/settings/settings_json.h"

namespace orvel {
namespace {

using Strings = std::vector<std::string>;

// A text that reads, and how the record differs from one read from "{}".
struct Reads {
  std::string text;
  // Applied to a fresh read base, so it names just the members the text sets; comparing the whole
  // record then catches a stray change elsewhere.
  std::function<void(Settings&)> change;
};

void expect_reads(const Reads& c) {
  Settings expected = settings_read_base();
  c.change(expected);
  auto read = settings_from_text(c.text);
  // The fatal assert returns from this helper alone, before *read is touched, and the caller's
  // loop goes on to the next case.
  ASSERT_TRUE(read.ok()) << c.text << "\n" << read.message();
  EXPECT_EQ(*read, expected) << c.text;
}

void expect_fails(std::string_view text, std::string_view message) {
  auto read = settings_from_text(text);
  ASSERT_FALSE(read.ok()) << text;
  EXPECT_EQ(read.message(), message) << text;
}

const auto kNothing = [](Settings&) {};

TEST(ReadSettings, MissingKeysTakeDefaultsButTheTwoLateKeys) {
  const Reads cases[] = {
      {"{}", kNothing},
      {"[]", kNothing},
      {" \r\n\t{ }\n\n", kNothing},
      {R"({"floatMigrated":true,"lastRunVersion":"0.1.29"})",
       [](Settings& s) {
         // The text has to set these two itself, because the read base leaves them false and
         // empty, unlike the defaults.
         s.float_migrated = true;
         s.last_run_version = "0.1.29";
       }},
      {R"({"theme":"dark"})", [](Settings& s) { s.theme = Theme::Dark; }},
      {R"({"theme":{"dark": null}})", [](Settings& s) { s.theme = Theme::Dark; }},
      {R"({"Theme":"dark"})", kNothing},
      {R"({"\u0074heme":"dark"})", [](Settings& s) { s.theme = Theme::Dark; }},
      {R"({"x":{"a":[1,{"b":null}]},"theme":"light","x":5})", [](Settings& s) { s.theme = Theme::Light; }},
      {R"({"sidebarWidth":4294967295})", [](Settings& s) { s.sidebar_width = 4294967295; }},
      {R"({"syncSource":null,"miniPlayerPos":null})", kNothing},
      {R"(["vertical"])", [](Settings& s) { s.tab_layout = TabLayout::Vertical; }},
      {R"(["vertical", 300, true])",
       [](Settings& s) {
         // An array fills members by position in declaration order, and those past its end keep
         // their read base values.
         s.tab_layout = TabLayout::Vertical;
         s.sidebar_width = 300;
         s.sidebar_collapsed = true;
       }},
      {R"({"miniPlayerPos":[-20, 300]})",
       [](Settings& s) {
         s.mini_player_pos = PositionPair{-20, 300};
       }},
      {R"({"lastFilterUpdate":18446744073709551615})",
       [](Settings& s) { s.last_filter_update = 18446744073709551615u; }},
      {R"({"hiddenElements":{"b.vn":[".x"],"a.vn":[".old"],"a.vn":[".new",".y"]}})",
       [](Settings& s) {
         // The second a.vn replaces the first list whole, so .old is gone instead of merged.
         // Repeated map keys are accepted, while a repeated record field fails the read.
         s.hidden_elements = {{"a.vn", {".new", ".y"}}, {"b.vn", {".x"}}};
       }},
      {R"({"window":{"x":10}})", [](Settings& s) { s.window.x = 10; }},
      {R"({"window":[100,50]})",
       [](Settings& s) {
         s.window.x = 100;
         s.window.y = 50;
       }},
      {R"({"window":{"x":-2147483648,"y":2147483647}})",
       [](Settings& s) {
         // Both ends of the int32 range are accepted; one step below the minimum fails in the next
         // test.
         s.window.x = -2147483648;
         s.window.y = 2147483647;
       }},
      {R"({"syncSource":{"browser":"firefox","history":true}})",
       [](Settings& s) {
         s.sync_source = SyncSource{"firefox", "", "", false, true};
       }},
      {R"({"syncSource":[]})", [](Settings& s) { s.sync_source = SyncSource{}; }},
      {R"({"spaces":[{"id":3},{},[]]})",
       [](Settings& s) {
         // An empty object and an empty array both give a default Space. The first entry spells
         // those defaults out: empty profile, name Chung and colour #8A94A6.
         s.spaces = {Space{3, "", "Chung", "#8A94A6"}, {}, {}};
       }},
      {R"({"boosts":{"":{"css":"a{}"},"x.vn":{"on":false}}})",
       [](Settings& s) {
         // The empty host is accepted at this stage, and a boost without an on key is switched on.
         s.boosts = {{"", Boost{true, "", "", "a{}"}}, {"x.vn", Boost{false, "", "", ""}}};
       }},
      {R"({"timeLimits":[{"host":"a.vn","minutes":0,"more":[[{"k":[]}]]},["b.vn",4294967295]]})",
       [](Settings& s) {
         // The unknown key more is skipped with all its nesting, and an entry may be an object or
         // an array. Minutes are not clamped here.
         s.time_limits = {{"a.vn", 0}, {"b.vn", 4294967295}};
       }},
      {R"({"sideApps":[],"filterLists":[],"newsSources":["x"]})",
       [](Settings& s) {
         // A list that is present replaces the default list, so [] really empties it, and an
         // unknown news source is kept.
         s.side_apps.clear();
         s.filter_lists.clear();
         s.news_sources = {"x"};
       }},
      {R"({"accent":"\"\\\/\t\u00e9\ud83d\ude00"})", [](Settings& s) { s.accent = "\"\\/\té😀"; }},
  };
  for (const auto& c : cases) expect_reads(c);
}

TEST(ReadSettings, OneBadValueFailsTheWholeRead) {
  // TimeLimit and SideApp have required fields, reported missing at the closing brace, whereas
  // fields of Space, Boost, WindowState and SyncSource may be left out. A whole number too large
  // for 64 bits, and -0, are parsed as floating point, so they fail by type, not by range.
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {R"({"theme":"dark","theme":"light"})", "duplicate field `theme` at line 1 column 23"},
      {R"({"theme":"bogus","theme":"dark"})",
       "unknown variant `bogus`, expected one of `system`, `light`, `dark` at line 1 column 16"},
      {R"({"theme":"Dark"})", "unknown variant `Dark`, expected one of `system`, `light`, `dark` at line 1 column 15"},
      {R"({"tabLayout":"Vertical"})",
       "unknown variant `Vertical`, expected one of `horizontal`, `vertical`, `unified` at line 1 column 23"},
      {R"({"urlDisplay":"unified"})", "unknown variant `unified`, expected `short` or `full` at line 1 column 23"},
      {R"({"theme":{"dark":1}})", "invalid type: integer `1`, expected unit at line 1 column 18"},
      {R"({"theme":null})", "expected value at line 1 column 10"},
      {R"({"theme":5})", "expected value at line 1 column 10"},
      {R"({"sidebarWidth":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 26"},
      {R"({"sidebarWidth":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 18"},
      {R"({"sidebarWidth":264.0})", "invalid type: floating point `264.0`, expected u32 at line 1 column 21"},
      {R"({"sidebarWidth":1e2})", "invalid type: floating point `100.0`, expected u32 at line 1 column 19"},
      {R"({"sidebarWidth":-0})", "invalid type: floating point `-0.0`, expected u32 at line 1 column 18"},
      {R"({"sidebarWidth":"264"})", R"(invalid type: string "264", expected u32 at line 1 column 21)"},
      {R"({"sidebarWidth":01})", "invalid number at line 1 column 18"},
      {R"({"lastFilterUpdate":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 40"},
      {R"({"onboarded":1})", "invalid type: integer `1`, expected a boolean at line 1 column 14"},
      {R"({"accent":null})", "invalid type: null, expected a string at line 1 column 14"},
      {R"({"filterLists":"easylist"})", R"(invalid type: string "easylist", expected a sequence at line 1 column 25)"},
      {R"({"filterLists":[1]})", "invalid type: integer `1`, expected a string at line 1 column 17"},
      {R"({"hiddenElements":null})", "invalid type: null, expected a map at line 1 column 22"},
      {R"({"boosts":[]})", "invalid type: sequence, expected a map at line 1 column 11"},
      {R"({"boosts":{"a.vn":{"font":null}}})", "invalid type: null, expected a string at line 1 column 30"},
      {R"({"window":null})", "invalid type: null, expected struct WindowState at line 1 column 14"},
      {R"({"window":5})", "invalid type: integer `5`, expected struct WindowState at line 1 column 11"},
      {R"({"window":{"x":-2147483649}})", "invalid value: integer `-2147483649`, expected i32 at line 1 column 26"},
      {R"({"window":[1,2,3,4,false,6]})", "trailing characters at line 1 column 26"},
      {R"({"miniPlayerPos":[10]})", "invalid length 1, expected a tuple of size 2 at line 1 column 21"},
      {R"({"miniPlayerPos":[]})", "invalid length 0, expected a tuple of size 2 at line 1 column 19"},
      {R"({"miniPlayerPos":[10,20,30]})", "trailing characters at line 1 column 25"},
      {R"({"miniPlayerPos":5})", "invalid type: integer `5`, expected a tuple of size 2 at line 1 column 18"},
      {R"({"miniPlayerPos":[2147483648,0]})", "invalid value: integer `2147483648`, expected i32 at line 1 column 28"},
      {R"({"miniPlayerPos":[1.5,0]})", "invalid type: floating point `1.5`, expected i32 at line 1 column 21"},
      {R"({"syncSource":nul})", "expected ident at line 1 column 18"},
      {R"({"syncSource":"firefox"})",
       R"(invalid type: string "firefox", expected struct SyncSource at line 1 column 23)"},
      {R"({"timeLimits":null})", "invalid type: null, expected a sequence at line 1 column 18"},
      {R"({"timeLimits":[{}]})", "missing field `host` at line 1 column 17"},
      {R"({"timeLimits":[{"host":"a.vn"}]})", "missing field `minutes` at line 1 column 30"},
      {R"({"timeLimits":[["a.vn"]]})",
       "invalid length 1, expected struct TimeLimit with 2 elements at line 1 column 23"},
      {R"({"timeLimits":[["a.vn",30,1]]})", "trailing characters at line 1 column 27"},
      {R"({"timeLimits":[{"host":"a.vn","host":"b.vn"}]})", "duplicate field `host` at line 1 column 36"},
      {R"({"timeLimits":[{"host":"a.vn","minutes":-5}]})",
       "invalid value: integer `-5`, expected u32 at line 1 column 42"},
      {R"({"timeLimits":[{"host":"a.vn","minutes":30.5}]})",
       "invalid type: floating point `30.5`, expected u32 at line 1 column 44"},
      {R"({"sideApps":[{"id":"a","name":"A"}]})", "missing field `url` at line 1 column 34"},
      {R"({"theme":"dark",})", "trailing comma at line 1 column 17"},
      {R"({"theme" "dark"})", "expected `:` at line 1 column 10"},
      {R"({"theme":"dark" "x":1})", "expected `,` or `}` at line 1 column 17"},
      {R"({1:2})", "key must be a string at line 1 column 2"},
      {R"({"theme":"dark")", "EOF while parsing an object at line 1 column 15"},
      {R"(["horizontal",)", "EOF while parsing a value at line 1 column 14"},
      {R"(["horizontal",])", "trailing comma at line 1 column 15"},
      {"null", "invalid type: null, expected struct Settings at line 1 column 4"},
      {"true", "invalid type: boolean `true`, expected struct Settings at line 1 column 4"},
      {"\"{}\"", R"(invalid type: string "{}", expected struct Settings at line 1 column 4)"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"{}{}", "trailing characters at line 1 column 3"},
      {"{\"accent\":\"\x01\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 12"},
      {"{\"accent\":\"\xFF\"}", "invalid unicode code point at line 1 column 13"},
  };
  for (const auto& c : cases) expect_fails(c.text, c.message);
}

TEST(ReadSettings, ArrayFormHoldsAtMostEveryMember) {
  Settings s;
  s.theme = Theme::Dark;
  s.onboarded = true;
  json::Value array = testing::array_form(s);
  auto read = settings_from_text(json::write_text(array, json::Layout::Compact));
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(*read, s);

  array.push_back(0);
  const std::string text = json::write_text(array, json::Layout::Compact);
  expect_fails(text, "trailing characters at line 1 column " + std::to_string(text.size() - 1));
}

// Text the record does not know is skipped, but it must still be text:
// invalid UTF-8 and lone surrogates fail as they do in a member that is read.
TEST(ReadSettings, SkippedStringsMustBeValidText) {
  // Bad UTF-8 is reported at the closing quote: in the first case the string opens at column 8 and
  // holds three bytes, which gives 12. A high surrogate with no second half is reported at the
  // byte after its escape. The literals are split after \xC8 because the b would otherwise count
  // as another hex digit.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"{\"zzz\":\"a\xC8"
       "b\"}",
       "invalid unicode code point at line 1 column 12"},
      {R"({"zzz":"\ud800"})", "unexpected end of hex escape at line 1 column 15"},
      {"{\"boosts\":{\"a.vn\":{\"zzz\":\"a\xC8"
       "b\"}}}",
       "invalid unicode code point at line 1 column 30"},
      {R"({"zzz":{"y":{"x":["\ud800"]}}})", "unexpected end of hex escape at line 1 column 26"},
      {R"({"zzz":{"\udc00":1}})", "lone leading surrogate in hex escape at line 1 column 15"},
  };
  for (const auto& c : cases) expect_fails(c.text, c.message);
}

}  // namespace
}  // namespace orvel
