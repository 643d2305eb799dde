/*
 * Checks the writing side of the JSON code byte for byte: how a double is spelled, how failure
 * messages describe what they met, and how records and in-memory values are laid out and escaped.
 * Records go straight to text through to_text, while values go through write_text, and the two
 * order their members differently. The last test closes the loop by parsing written text and
 * comparing it with the value it came from.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "core/json/error_text.h"
#include "core/json/json.h"
#include "fixtures.h"

namespace {

namespace json = orvel::json;
using json::Value;

// The exponent form starts at 1e16 on the large side and at 1e-6 on the small side: 1e15 is still
// written out in full, and so is 0.00001. Whole values keep a `.0`, so they read back as floating
// point; to_text on a plain double drops it instead. Digits are the fewest that give the same
// double back, which for 0.1 + 0.2 takes all of 0.30000000000000004. JSON has no NaN or infinity,
// so both become null.
TEST(JsonWriter, FloatsAreShortestWithPointOrExponent) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.5"},
      {2.0, "2.0"},
      {1e21, "1e21"},
      {1e16, "1e16"},
      {1e15, "1000000000000000.0"},
      {264.0, "264.0"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1.25e-7, "1.25e-7"},
      {123456.789, "123456.789"},
      {18446744073709551616.0, "1.8446744073709552e19"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(json::format_float(c.value), c.text) << c.text;
}

TEST(JsonWriter, DescribesValuesInFailures) {
  namespace text = json::text;
  // Control characters without a short escape use the braced form, including U+0085, which arrives
  // as the two bytes C2 85. A printable letter outside ASCII is kept as it is.
  EXPECT_EQ(text::string_value("a\"b\\c\n\t\r\x01\x7f\xC2\x85\xC3\xA9"), R"(string "a\"b\\c\n\t\r\u{1}\u{7f}\u{85})"
                                                                         "\xC3\xA9\"");
  EXPECT_EQ(text::number_value(json::Number::floating(5)), "floating point `5.0`");
  EXPECT_EQ(text::number_value(json::Number::negative_int(-5)), "integer `-5`");
  // One name stands alone and two are joined by `or`; longer lists take the `one of` form seen in
  // the record reader's messages.
  const std::string_view one[] = {"a"};
  const std::string_view two[] = {"a", "b"};
  EXPECT_EQ(text::unknown_variant("x", one), "unknown variant `x`, expected `a`");
  EXPECT_EQ(text::unknown_variant("x", two), "unknown variant `x`, expected `a` or `b`");
  EXPECT_EQ(text::with_elements("struct variant Cmd::Navigate", 1), "struct variant Cmd::Navigate with 1 element");
  EXPECT_EQ(text::elements_in_sequence(1), "1 element in sequence");
}

// Records written as text list their members in declaration order.
TEST(JsonWriter, PrettyAndCompactRecordText) {
  EXPECT_EQ(json::to_text(fixture::WindowState{}, json::Layout::Pretty),
            "{\n  \"x\": -1,\n  \"y\": -1,\n  \"width\": 1280,\n  \"height\": 820,\n  \"maximized\": false\n}");
  EXPECT_EQ(json::to_text(fixture::WindowState{}, json::Layout::Compact),
            R"({"x":-1,"y":-1,"width":1280,"height":820,"maximized":false})");

  fixture::Prefs p;
  p.hiddenElements["b"] = {"x", "y"};
  p.boosts["h"] = {};
  p.filterLists.clear();
  const std::string text = json::to_text(p, json::Layout::Pretty);
  // Empty lists stay on one line even in the pretty layout, and an unset optional is written as
  // null, not left out.
  EXPECT_EQ(text,
            "{\n"
            "  \"theme\": \"system\",\n"
            "  \"sidebarWidth\": 240,\n"
            "  \"lastUpdateCheck\": 0,\n"
            "  \"accent\": \"#3b82f6\",\n"
            "  \"filterLists\": [],\n"
            "  \"hiddenElements\": {\n"
            "    \"b\": [\n"
            "      \"x\",\n"
            "      \"y\"\n"
            "    ]\n"
            "  },\n"
            "  \"boosts\": {\n"
            "    \"h\": {\n"
            "      \"on\": true,\n"
            "      \"font\": \"\",\n"
            "      \"look\": \"\",\n"
            "      \"css\": \"\"\n"
            "    }\n"
            "  },\n"
            "  \"timeLimits\": [],\n"
            "  \"miniPlayerPos\": null,\n"
            "  \"window\": {\n"
            "    \"x\": -1,\n"
            "    \"y\": -1,\n"
            "    \"width\": 1280,\n"
            "    \"height\": 820,\n"
            "    \"maximized\": false\n"
            "  },\n"
            "  \"floatMigrated\": true,\n"
            "  \"lastRunVersion\": \"0.1.29\"\n"
            "}");
}

// Values in memory keep their keys in byte order at every level.
TEST(JsonWriter, ValuesSortKeysByBytes) {
  Value v = json::to_value(fixture::WindowState{});
  EXPECT_EQ(json::write_text(v, json::Layout::Compact),
            R"({"height":820,"maximized":false,"width":1280,"x":-1,"y":-1})");
  // Upper case sorts before lower case, so `Zed` comes first, and `autoSync` precedes `autofill`
  // because `S` (0x53) is below `f` (0x66).
  Value mixed = {{"autofill", 1}, {"autoSync", 2}, {"Zed", {{"b", 1}, {"a", nullptr}}}, {"empty", Value::array()}};
  EXPECT_EQ(json::write_text(mixed, json::Layout::Compact),
            R"({"Zed":{"a":null,"b":1},"autoSync":2,"autofill":1,"empty":[]})");
  EXPECT_EQ(json::write_text(mixed, json::Layout::Pretty),
            "{\n  \"Zed\": {\n    \"a\": null,\n    \"b\": 1\n  },\n  \"autoSync\": 2,\n  \"autofill\": 1,\n  "
            "\"empty\": []\n}");
  EXPECT_EQ(json::write_text(Value::object(), json::Layout::Pretty), "{}");
  EXPECT_EQ(json::write_text(Value::parse("[[],{},[[]]]"), json::Layout::Pretty),
            "[\n  [],\n  {},\n  [\n    []\n  ]\n]");
}

// Long texts are skipped a word at a time: a byte that needs escaping is
// found wherever it falls in a word, and bytes either side of it (UTF-8,
// 0x7f, the space) are kept as they are.
TEST(JsonWriter, EscapesAByteAtEveryPlaceOfALongText) {
  const auto reference = [](std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
      // Where char is signed, UTF-8 bytes are negative and would pass the test for being below
      // 0x20.
      const auto c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += ch;
      } else if (c < 0x20) {
        out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : fmt::format("\\u{:04x}", c);
      } else {
        out += ch;
      }
    }
    return out + "\"";
  };
  // The filler is 22 bytes long, so the 20 insertion points below all fall inside it and cover
  // each offset of an 8-byte word at least twice. Some split a letter: at 5 the special byte lands
  // between C3 and A9, and both halves must still be copied unchanged.
  const std::string filler = "ab\x7f \xC3\xA9\xE1\xBB\x87xyz0123456789";
  for (const char special : {'"', '\\', '\n', '\t', '\x00', '\x01', '\x1f'}) {
    for (std::size_t at = 0; at < 20; ++at) {
      // The special byte is added as a char, so a zero byte becomes part of the string instead of
      // ending it.
      std::string text = filler.substr(0, at) + special + filler;
      EXPECT_EQ(json::write_text(Value(text), json::Layout::Compact), reference(text))
          << static_cast<int>(special) << " at " << at;
    }
  }
  EXPECT_EQ(json::write_text(Value(filler), json::Layout::Compact), reference(filler));
}

TEST(JsonWriter, EscapesOnlyWhatItMust) {
  EXPECT_EQ(json::write_text(Value("q\"b\\s/\b\t\n\f\r\x01\x1f\x7f \xC3\xA9"), json::Layout::Compact),
            "\"q\\\"b\\\\s/\\b\\t\\n\\f\\r\\u0001\\u001f\x7f \xC3\xA9\"");
  // The largest u64 and the smallest i64 must keep their last digits, which a detour through
  // double would lose for the first.
  EXPECT_EQ(json::write_text(Value(18446744073709551615ull), json::Layout::Compact), "18446744073709551615");
  EXPECT_EQ(json::write_text(Value(INT64_MIN), json::Layout::Compact), "-9223372036854775808");
  EXPECT_EQ(json::write_text(Value(2.0), json::Layout::Compact), "2.0");

  // What is written reads back as the same value.
  const char* texts[] = {R"({"a":[1,-2,3.25,1e300,"\u0000",true,null],"b":{"c":""}})", "-0.0", "[]"};
  for (const char* t : texts) {
    Value v;
    // A text that fails to parse ends the test here, before an unfilled value could be written and
    // compared.
    ASSERT_TRUE(json::parse(t, v).ok()) << t;
    for (auto layout : {json::Layout::Pretty, json::Layout::Compact}) {
      Value again;
      ASSERT_TRUE(json::parse(json::write_text(v, layout), again).ok()) << t;
      EXPECT_EQ(again, v) << t;
    }
  }
}

}  // namespace
