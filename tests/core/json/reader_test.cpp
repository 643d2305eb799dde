#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/json/json.h"
#include "core/json/string_scan.h"
#include "fixtures.h"

namespace {

using orvel::json::Value;
namespace json = orvel::json;

struct SyntaxCase {
  std::string text;
  std::string error;
};

// Every syntax failure of the reader, with the place it names.
TEST(JsonReader, SyntaxErrorsNameTheirPlace) {
  const SyntaxCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"\n\t\r ", "EOF while parsing a value at line 2 column 3"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"x", "expected value at line 1 column 1"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"[nul]", "expected ident at line 1 column 5"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"fals e", "expected ident at line 1 column 5"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-x", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1ex", "invalid number at line 1 column 3"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-1e400", "number out of range at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[,1]", "expected value at line 1 column 2"},
      {R"({"a":1,})", "trailing comma at line 1 column 8"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{,}", "key must be a string at line 1 column 2"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {R"({"a")", "EOF while parsing an object at line 1 column 4"},
      {R"({"a":1,)", "EOF while parsing a value at line 1 column 7"},
      {R"({"a":)", "EOF while parsing a value at line 1 column 5"},
      {R"("abc)", "EOF while parsing a string at line 1 column 4"},
      {R"("a\x")", "invalid escape at line 1 column 4"},
      {R"("\u12x4")", "invalid escape at line 1 column 7"},
      {R"("\u12)", "EOF while parsing a string at line 1 column 5"},
      {R"("\ud800")", "unexpected end of hex escape at line 1 column 8"},
      {R"("\ud800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {R"("\udc00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},
      {"\"\xc0\xaf\"", "invalid unicode code point at line 1 column 4"},
      {"\"\xf4\x90\x80\x80\"", "invalid unicode code point at line 1 column 6"},
      {"\"\xe2\x82\"", "invalid unicode code point at line 1 column 4"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"[] x", "trailing characters at line 1 column 4"},
      {"[\n1,\n2 3]", "expected `,` or `]` at line 3 column 3"},
      {"{\n  \"a\": tru\n}", "expected ident at line 3 column 0"},
  };
  for (const auto& c : cases) {
    Value v;
    orvel::Status st = json::parse(c.text, v);
    ASSERT_FALSE(st.ok()) << c.text;
    EXPECT_EQ(st.message(), c.error) << c.text;
  }
}

TEST(JsonReader, AcceptsEveryKindOfValue) {
  Value v;
  ASSERT_TRUE(json::parse(" {\"b\":[true,false,null],\"a\":\"\\u00e9\\ud83d\\ude00\\n\\/\",\"c\":{}}\r\n\t", v).ok());
  EXPECT_EQ(v["a"], "\xC3\xA9\xF0\x9F\x98\x80\n/");
  EXPECT_EQ(v["b"], Value::parse("[true,false,null]"));
  EXPECT_TRUE(v["c"].is_object());
  // Keys come out in byte order whatever their order in the text.
  EXPECT_EQ(v.begin().key(), "a");
}

// Digits alone are unsigned, a sign makes a negative integer; a fraction,
// an exponent, -0 and integers beyond 64 bits are floats.
TEST(JsonReader, ClassifiesNumbers) {
  struct Case {
    std::string text;
    Value::value_t type;
    double as_double;
  };
  const Case cases[] = {
      {"0", Value::value_t::number_unsigned, 0},
      {"18446744073709551615", Value::value_t::number_unsigned, 18446744073709551615.0},
      {"18446744073709551616", Value::value_t::number_float, 18446744073709551616.0},
      {"-1", Value::value_t::number_integer, -1},
      {"-9223372036854775808", Value::value_t::number_integer, -9223372036854775808.0},
      {"-9223372036854775809", Value::value_t::number_float, -9223372036854775809.0},
      {"-0", Value::value_t::number_float, -0.0},
      {"1e2", Value::value_t::number_float, 100},
      {"5.0", Value::value_t::number_float, 5},
      {"-2.5E-3", Value::value_t::number_float, -0.0025},
      {"1e-400", Value::value_t::number_float, 0},
      {"0e999999999999", Value::value_t::number_float, 0},
  };
  for (const auto& c : cases) {
    Value v;
    ASSERT_TRUE(json::parse(c.text, v).ok()) << c.text;
    EXPECT_EQ(v.type(), c.type) << c.text;
    EXPECT_EQ(v.get<double>(), c.as_double) << c.text;
  }
  Value zero;
  ASSERT_TRUE(json::parse("-0", zero).ok());
  EXPECT_TRUE(std::signbit(zero.get<double>()));
  Value big;
  ASSERT_TRUE(json::parse("-9223372036854775808", big).ok());
  EXPECT_EQ(big.get<int64_t>(), INT64_MIN);
}

// Fractions are read by a short way when they have few digits: every one
// reads as the full reading of the standard library gives it, to the bit,
// on both sides of that limit.
TEST(JsonReader, FractionsReadToTheBitAsTheStandardLibraryReadsThem) {
  std::vector<std::string> texts = {"0.1",
                                    "-0.0",
                                    "0.5",
                                    "1440.5",
                                    "123456789012345.6",
                                    "12345678901234.5",
                                    "0.000000000000001",
                                    "999999999999999.9",
                                    "9007199254740993.0",
                                    "4.35"};
  std::mt19937_64 random(20261219);
  for (int i = 0; i < 20000; ++i) {
    const std::size_t digits = 1 + random() % 18;
    std::string number = random() % 4 == 0 ? "-" : "";
    const std::size_t point = 1 + random() % digits;
    std::string all;
    for (std::size_t d = 0; d < digits; ++d) all += static_cast<char>('0' + random() % 10);
    if (point > 1 && all[0] == '0') all[0] = '1';
    texts.push_back(number + all.substr(0, point) + "." + (point == digits ? "0" : all.substr(point)));
  }
  for (const std::string& text : texts) {
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    Value v;
    ASSERT_TRUE(json::parse(text, v).ok()) << text;
    ASSERT_EQ(std::bit_cast<uint64_t>(v.get<double>()), std::bit_cast<uint64_t>(expected)) << text;
  }
}

// The end of a string's plain run, eight bytes at a time, against a byte
// at a time: every stop at every place, with bytes around it that come
// close to a stop.
TEST(JsonReader, PlainRunsEndAtTheirFirstStop) {
  const unsigned char stops[] = {'"', '\\', 0x00, 0x1F};
  const unsigned char others[] = {'a', 0x20, 0x21, 0x23, 0x5B, 0x5D, 0x7F, 0x80, 0xDD, 0xFF};
  for (std::size_t size = 0; size <= 24; ++size) {
    for (const unsigned char other : others) {
      for (std::size_t place = 0; place <= size; ++place) {
        for (const unsigned char stop : stops) {
          std::string text(size, static_cast<char>(other));
          if (place < size) text[place] = static_cast<char>(stop);
          for (std::size_t from = 0; from <= size; ++from) {
            std::size_t end = from;
            bool ascii = true;
            while (end < size && !json::detail::kStringStops[static_cast<unsigned char>(text[end])]) {
              ascii = ascii && static_cast<unsigned char>(text[end]) < 0x80;
              ++end;
            }
            bool seen_ascii = false;
            ASSERT_EQ(json::detail::plain_run_end(text, from, seen_ascii), end) << size << " " << place << " " << from;
            ASSERT_EQ(seen_ascii, ascii) << size << " " << place << " " << from;
          }
        }
      }
    }
  }
}

std::string nested(int depth, const std::string& inner = "") {
  return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonReader, NestingStopsAt128Levels) {
  Value v;
  EXPECT_TRUE(json::parse(nested(127), v).ok());
  orvel::Status st = json::parse(nested(128), v);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.message(), "recursion limit exceeded at line 1 column 128");

  // Typed records and lists take the same budget.
  auto ok = json::from_text<fixture::Nest>(nested(127));
  EXPECT_TRUE(ok.ok()) << ok.message();
  auto deep = json::from_text<fixture::Nest>(nested(128));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.message(), "recursion limit exceeded at line 1 column 128");
}

// A hostile value under a key no record knows is scanned, not recursed into.
TEST(JsonReader, SkipsDeepUnknownValuesWithoutRecursion) {
  const std::string deep = nested(1000000, "{\"k\":[1,-2.5e3,\"s\\u0041\",null,true,false,{}]}");
  auto read = json::from_text<fixture::WindowState>("{\"junk\":" + deep + ",\"x\":5}");
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(read->x, 5);

  const SyntaxCase broken[] = {
      {R"({"junk":[1,]})", "expected value at line 1 column 12"},
      {R"({"junk":{"a":1,}})", "key must be a string at line 1 column 16"},
      {R"({"junk":{"a" 1}})", "expected `:` at line 1 column 14"},
      {R"({"junk":[1 2]})", "expected `,` or `]` at line 1 column 12"},
      {R"({"junk":{"a":1]})", "expected `,` or `}` at line 1 column 15"},
      {R"({"junk":[1.]})", "invalid number at line 1 column 12"},
      {R"({"junk":01})", "invalid number at line 1 column 10"},
      {R"({"junk":"\q"})", "invalid escape at line 1 column 11"},
      {R"({"junk":-)", "invalid number at line 1 column 9"},
      {"{\"junk\":" + std::string(1000000, '['), "EOF while parsing a list at line 1 column 1000008"},
  };
  for (const auto& c : broken) {
    auto r = json::from_text<fixture::WindowState>(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.message(), c.error) << c.text;
  }
}

// While counted, a skipped value takes the budget a kept one takes and
// fails where keeping it fails; the count ends with its scope.
TEST(JsonReader, CountedSkipsTakeTheBudgetOfKeptValues) {
  auto skipped = [](const std::string& text, bool counted) {
    json::TextReader reader(text);
    std::optional<json::TextReader::CountedSkips> count;
    if (counted) count.emplace(reader);
    return reader.skip();
  };
  auto kept = [](const std::string& text) {
    json::TextReader reader(text);
    json::Buffered tree;
    return reader.read_buffered(tree);
  };
  for (int depth : {1, 126, 127, 128, 129, 1000}) {
    const std::string text = nested(depth, "{\"k\":1}");
    const orvel::Status expected = kept(text);
    EXPECT_EQ(depth < 127, expected.ok()) << depth;
    const orvel::Status counted = skipped(text, true);
    EXPECT_EQ(counted.ok(), expected.ok()) << depth;
    EXPECT_EQ(counted.message(), expected.message()) << depth;
    EXPECT_TRUE(skipped(text, false).ok()) << depth;
  }
  const std::string deep = nested(200);
  json::TextReader reader(deep);
  { json::TextReader::CountedSkips count(reader); }
  EXPECT_TRUE(reader.skip().ok());
}

// A reader rewound to a mark from inside a value reads the value again,
// with the budget and the open containers it had at the mark.
TEST(JsonReader, ARewoundReaderReadsAgainFromItsMark) {
  const std::string text = R"([{"a":[1,2]},{"a":[3]}] )";
  json::TextReader reader(text, 4);  // room for three levels
  ASSERT_TRUE(reader.begin_seq("a sequence").ok());
  ASSERT_TRUE(reader.next_element().value());
  const json::TextReader::Mark mark = reader.mark();
  ASSERT_TRUE(reader.begin_map("a map").ok());
  std::string_view key;
  ASSERT_TRUE(reader.next_key(key).value());
  ASSERT_TRUE(reader.enter_value().ok());
  ASSERT_TRUE(reader.begin_seq("a sequence").ok());
  ASSERT_TRUE(reader.next_element().value());
  reader.rewind(mark);
  Value again;
  ASSERT_TRUE(reader.read_any(again).ok());
  EXPECT_EQ(again, Value::parse(R"({"a":[1,2]})"));
  ASSERT_TRUE(reader.next_element().value());
  ASSERT_TRUE(reader.read_any(again).ok());
  EXPECT_FALSE(reader.next_element().value());
  EXPECT_TRUE(reader.end_seq().ok());
  EXPECT_TRUE(reader.finish().ok());
}

// The text fails, and with the same failure whether the bad value stands
// where a record skips it or the whole text is read as a value.
void expect_skipped_as_read(const std::string& text) {
  Value v;
  orvel::Status read = json::parse(text, v);
  ASSERT_FALSE(read.ok()) << text;
  auto skipped = json::from_text<fixture::WindowState>(text);
  ASSERT_FALSE(skipped.ok()) << text;
  EXPECT_EQ(skipped.message(), read.message()) << text;
}

// A string under a key no record knows, or one of its keys, is checked as
// strictly as a string that is read: the same failure at the same place as
// when the whole text is read as a value.
TEST(JsonReader, SkippedStringsAreCheckedAsStrictlyAsReadOnes) {
  const std::string bad[] = {
      "a\xC8"
      "b",
      "\xFF",
      "\xE2\x82",
      "\xE2\x82\\n",
      "\xC0\xAF",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\\ud800",
      "\\ud800x",
      "\\ud800\\u0041",
      "\\udc00",
      "\\ud83d\\ude00\xFF",
  };
  for (const std::string& s : bad) {
    const std::string texts[] = {
        "{\"junk\":\"" + s + "\"}",
        "{\"x\":1,\n\"junk\":[0,{\"a\":[true,\"" + s + "\"]}]}",
        "{\"junk\":{\"" + s + "\":1}}",
    };
    for (const std::string& text : texts) expect_skipped_as_read(text);
  }
  EXPECT_EQ(json::from_text<fixture::WindowState>("{\"zzz\":\"a\xC8"
                                                  "b\"}")
                .message(),
            "invalid unicode code point at line 1 column 12");
  EXPECT_EQ(json::from_text<fixture::WindowState>(R"({"zzz":"\ud800"})").message(),
            "unexpected end of hex escape at line 1 column 15");
  // Well-formed text, escaped or not, is still skipped whole.
  auto good = json::from_text<fixture::WindowState>(
      "{\"zzz\":\"ti\xE1\xBA\xBFng \\ud83d\\ude00\\u00e9\",\"\xF0\x9F\x98\x80\":[\"\\\"\"],\"x\":3}");
  ASSERT_TRUE(good.ok()) << good.message();
  EXPECT_EQ(good->x, 3);
}

// So is a number: one beyond the range of a double fails where it ends.
TEST(JsonReader, SkippedNumbersAreCheckedAsStrictlyAsReadOnes) {
  for (const std::string& n : {std::string("1e400"), std::string("-1e400"), std::string("1E+309"),
                               std::string("0.1e310"), std::string(400, '9')}) {
    for (const std::string& text : {"{\"junk\":" + n + "}", "{\"junk\":[0,{\"a\":" + n + "}]}"})
      expect_skipped_as_read(text);
  }
  EXPECT_EQ(json::from_text<fixture::WindowState>(R"({"zzz":1e400})").message(),
            "number out of range at line 1 column 12");
  // Below the range is zero, not a failure; above 64 bits is a float.
  auto near = json::from_text<fixture::WindowState>(R"({"zzz":[1e-400,1.7976931348623157e308,18446744073709551616]})");
  EXPECT_TRUE(near.ok()) << near.message();
}

}  // namespace
