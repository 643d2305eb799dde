/*
 * Checks how the JSON layer takes a tagged command apart and decodes it. A text goes through a
 * TextReader into split_message, which finds the tag and gives back the index of the variant and
 * the remaining members as a payload. The payload is then decoded into a record or checked to be
 * empty, and finish looks for text left over. Failures of the reader and of the tag in a text name
 * a line and column, while those of a payload or of an already parsed value name none. The tests
 * compare whole messages, so wording, position and the order of the checks are all fixed here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/json/json.h"
#include "fixtures.h"

namespace {

namespace json = orvel::json;
using fixture::CmdName;
using fixture::kCmd;
using json::Value;

// What a command decoder built on the layer does with message text: split,
// decode the payload, then check that nothing follows the message.
template <class Payload>
orvel::Result<Payload> decode_text(std::string_view text, CmdName expected) {
  json::TextReader reader(text);
  auto message = json::split_message(reader, kCmd);
  if (!message) return message.error();
  // The variant is compared before the payload is decoded, because the fields of Payload mean
  // nothing for another command.
  if (message->variant != static_cast<std::size_t>(expected)) return orvel::fail("other variant");
  auto payload = json::decode<Payload>(message->payload);
  if (!payload) return payload.error();
  ORVEL_TRY(reader.finish());
  return payload;
}

// The counterpart of decode_text for commands without fields. It does not look at which variant
// was found, so a test that passes here shows only that some known command was read.
orvel::Status decode_unit_text(std::string_view text) {
  json::TextReader reader(text);
  auto message = json::split_message(reader, kCmd);
  if (!message) return message.error();
  ORVEL_TRY(json::expect_no_fields(message->payload));
  return reader.finish();
}

struct Case {
  std::string text;
  std::string error;
};

TEST(JsonMessage, SplitFailuresCarryTheirPosition) {
  const std::string all_names = "one of `ready`, `navigate`, `stopTab`, `findText`, `back`, `popup`";
  // Columns count from 1, and column 0 means that nothing was read. An unknown name fails at its
  // closing quote, before the rest is looked at: in the `cosmetic` case seven characters come
  // before the name and ten belong to it with its quotes, giving column 17, and the missing value
  // of `x` is never reached. The surplus element after "ready" has no position because
  // expect_no_fields finds it, not the reader.
  const Case cases[] = {
      {R"({"cmd":5})", "invalid type: integer `5`, expected variant identifier at line 1 column 8"},
      {R"({"cmd":null})", "invalid type: null, expected variant identifier at line 1 column 11"},
      {R"({"cmd":["ready"]})", "invalid type: sequence, expected variant identifier at line 1 column 8"},
      {R"({"cmd":"cosmetic","x":})", "unknown variant `cosmetic`, expected " + all_names + " at line 1 column 17"},
      {R"({"cmd":"Ready"})", "unknown variant `Ready`, expected " + all_names + " at line 1 column 14"},
      {R"({"cmd":"ready","cmd":"ready"})", "duplicate field `cmd` at line 1 column 20"},
      {"{}", "missing field `cmd` at line 1 column 2"},
      {"[]", "missing field `cmd` at line 1 column 2"},
      {R"({"x":1})", "missing field `cmd` at line 1 column 7"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"("back")", "invalid type: string \"back\", expected internally tagged enum Cmd at line 1 column 6"},
      {"5", "invalid type: integer `5`, expected internally tagged enum Cmd at line 1 column 1"},
      {R"({"cmd":"back"} x)", "trailing characters at line 1 column 16"},
      {R"({"cmd":"back",})", "trailing comma at line 1 column 15"},
      {R"(["ready",1])", "invalid length 1, expected 0 elements in sequence"},
      {R"([5])", "invalid type: integer `5`, expected variant identifier at line 1 column 2"},
  };
  for (const auto& c : cases) {
    orvel::Status st = decode_unit_text(c.text);
    ASSERT_FALSE(st.ok()) << c.text;
    EXPECT_EQ(st.message(), c.error) << c.text;
  }
  EXPECT_TRUE(decode_unit_text(R"({"x":1,"cmd":"ready"})").ok());
  // Members that a command does not know are passed over even when they appear twice; the tag
  // itself may not be repeated.
  EXPECT_TRUE(decode_unit_text(R"({"cmd":"ready","anything":[1,{"a":2}],"anything":3})").ok());
  EXPECT_TRUE(decode_unit_text("[\"ready\"]").ok());
  EXPECT_TRUE(decode_unit_text(" {\"cmd\":\"back\"} \n\r\t").ok());
}

// A tag that is no text fails at the last character the reader looked at:
// the last one of a scalar it read, the opening bracket of a container it
// only peeked at.
TEST(JsonMessage, ATagThatIsNoTextFailsWhereTheReaderLooked) {
  const struct {
    std::string tag;
    std::string found;
    int object_column;  // in {"cmd":<tag>}
    int array_column;   // in [<tag>]
  } cases[] = {
      {"null", "null", 11, 5},
      {"true", "boolean `true`", 11, 5},
      {"false", "boolean `false`", 12, 6},
      {"5", "integer `5`", 8, 2},
      {"-12", "integer `-12`", 10, 4},
      {"1.5e0", "floating point `1.5`", 12, 6},
      {"[]", "sequence", 8, 2},
      {R"(["ready"])", "sequence", 8, 2},
      {"{}", "map", 8, 2},
      {R"({"cmd":"ready"})", "map", 8, 2},
  };
  // `{"cmd":` has seven characters and `[` has one, so the two columns of a case always differ by
  // six: null ends at 11 in the object and at 5 in the array. The message shows the value of a
  // number but the column counts its text, so `1.5e0` is named as 1.5 and still ends at 12.
  for (const auto& c : cases) {
    const std::string expected = "invalid type: " + c.found + ", expected variant identifier at line 1 column ";
    const std::string object = R"({"cmd":)" + c.tag + "}";
    EXPECT_EQ(decode_unit_text(object).message(), expected + std::to_string(c.object_column)) << object;
    const std::string array = "[" + c.tag + "]";
    EXPECT_EQ(decode_unit_text(array).message(), expected + std::to_string(c.array_column)) << array;
  }
  // The column starts again after a line break and a tab counts as one: two spaces, the key, a
  // space, the colon and the tab fill ten columns, and the bracket is the eleventh.
  EXPECT_EQ(decode_unit_text("{\"x\":1,\n  \"cmd\" :\t[]}").message(),
            "invalid type: sequence, expected variant identifier at line 2 column 11");
  EXPECT_EQ(decode_unit_text("[\n {}]").message(), "invalid type: map, expected variant identifier at line 2 column 2");
}

TEST(JsonMessage, PayloadFailuresStandAlone) {
  // A payload failure comes before text after the message is looked at.
  auto nav = decode_text<fixture::Navigate>(R"({"cmd":"navigate"} x)", CmdName::Navigate);
  ASSERT_FALSE(nav.ok());
  EXPECT_EQ(nav.message(), "missing field `input`");
  // The tag does not count towards the length, so an array that holds nothing else has length 0.
  auto short_nav = decode_text<fixture::Navigate>(R"(["navigate"])", CmdName::Navigate);
  ASSERT_FALSE(short_nav.ok());
  EXPECT_EQ(short_nav.message(), "invalid length 0, expected struct variant Cmd::Navigate with 1 element");
  EXPECT_EQ(decode_text<fixture::Navigate>(R"(["navigate","x"])", CmdName::Navigate).value().input, "x");
  EXPECT_EQ(decode_text<fixture::Navigate>(R"({"input":"x","cmd":"navigate"})", CmdName::Navigate).value().input, "x");

  // Payloads shown without their tag: objects get it prepended, arrays get
  // it as their first element.
  auto stop = [](std::string payload) {
    // A payload of more than two characters is not empty and needs a comma after the tag: `[7]`
    // becomes `["stopTab",7]`, while `{}` becomes `{"cmd":"stopTab"}`.
    std::string text = payload[0] == '{'
                           ? R"({"cmd":"stopTab")" + std::string(payload.size() > 2 ? "," : "") + payload.substr(1)
                           : R"(["stopTab")" + std::string(payload.size() > 2 ? "," : "") + payload.substr(1);
    return decode_text<fixture::StopTab>(text, CmdName::StopTab);
  };
  // 18446744073709551616 is one more than a u64 can hold. The reader has already made it a float
  // by then, so the failure speaks of a wrong type and not of a range. In the array form `reload`
  // must have its place even though an object may leave it out, which is why `[7]` is too short.
  const Case failures[] = {
      {R"({"id":7,"id":8})", "duplicate field `id`"},
      {"{}", "missing field `id`"},
      {R"({"id":-1})", "invalid value: integer `-1`, expected u64"},
      {R"({"id":1.0})", "invalid type: floating point `1.0`, expected u64"},
      {R"({"id":"1"})", "invalid type: string \"1\", expected u64"},
      {R"({"id":18446744073709551616})", "invalid type: floating point `1.8446744073709552e19`, expected u64"},
      {R"({"id":7,"reload":null,"reload":true})", "duplicate field `reload`"},
      {"[7]", "invalid length 1, expected struct variant Cmd::StopTab with 2 elements"},
      {"[7,null,0]", "invalid length 3, expected 2 elements in sequence"},
  };
  for (const auto& c : failures) {
    auto r = stop(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.message(), c.error) << c.text;
  }
  // `reload` is absent and `zz` stands twice, and neither is an error: only the record's own
  // fields are checked for duplicates.
  auto with_extra = stop(R"({"id":7,"zz":1,"zz":2})");
  ASSERT_TRUE(with_extra.ok());
  EXPECT_EQ(with_extra->id, 7u);
  // For an optional field null means the same as leaving it out.
  auto null_reload = stop(R"({"id":7,"reload":null})");
  ASSERT_TRUE(null_reload.ok());
  EXPECT_FALSE(null_reload->reload.has_value());
  auto array_null = stop("[7,null]");
  ASSERT_TRUE(array_null.ok());
  EXPECT_FALSE(array_null->reload.has_value());
  EXPECT_TRUE(stop("[7,true]").value().reload.value());
  // A key with an escaped letter is the same key; another case is another key.
  EXPECT_EQ(stop(R"({"\u0069d":9})").value().id, 9u);
  EXPECT_EQ(stop(R"({"Id":9})").message(), "missing field `id`");
}

TEST(JsonMessage, DefaultsAndNullsInPayloads) {
  auto find = [](std::string text) { return decode_text<fixture::FindText>(text, CmdName::FindText); };
  auto only_text = find(R"({"cmd":"findText","text":"a"})");
  ASSERT_TRUE(only_text.ok());
  EXPECT_FALSE(only_text->back);
  EXPECT_FALSE(only_text->fresh);
  // A default stands in for an absent member only; null is a value, and one of the wrong type for
  // a boolean.
  EXPECT_EQ(find(R"({"cmd":"findText","text":"a","back":null})").message(), "invalid type: null, expected a boolean");
  // Unlike the optional field of stopTab, fields with a default may be missing from the end of an
  // array.
  auto array = find(R"(["findText","a"])");
  ASSERT_TRUE(array.ok());
  EXPECT_EQ(array->text, "a");
  EXPECT_FALSE(array->back);

  // Here the record is decoded from a buffered value with no message around it. The label may be
  // missing and reads as empty, but the url may not, so an empty array fails and its message names
  // the full count of two.
  json::Buffered variant = json::to_buffered(Value::array({"clip-720.mp4"}));
  auto media = json::decode<fixture::MediaVariantIn>(variant);
  ASSERT_TRUE(media.ok());
  EXPECT_EQ(media->url, "clip-720.mp4");
  EXPECT_EQ(media->label, "");
  EXPECT_EQ(json::decode<fixture::MediaVariantIn>(json::Buffered::array()).message(),
            "invalid length 0, expected struct MediaVariantIn with 2 elements");
}

TEST(JsonMessage, RectRules) {
  auto rect = [](std::string text) {
    json::TextReader reader(text);
    json::Buffered b;
    // A failure of the reader is wrapped in the result type of decode, so callers see both kinds
    // of failure in the same way.
    if (orvel::Status st = reader.read_buffered(b); !st) return orvel::Result<fixture::Rect>(st.error());
    return json::decode<fixture::Rect>(b);
  };
  // The brackets around the expected Rect are needed because the macro would otherwise split its
  // arguments at the commas inside the braces.
  EXPECT_EQ(rect(R"({"x":1,"y":2,"w":3,"h":4})").value(), (fixture::Rect{1, 2, 3, 4}));
  EXPECT_EQ(rect("[1,2,3,4]").value(), (fixture::Rect{1, 2, 3, 4}));
  EXPECT_EQ(rect("[-3,3,0.5,1e1]").value(), (fixture::Rect{-3.0, 3.0, 0.5, 10.0}));
  // `w` and `width` are two keys for one field, so giving both is a duplicate, reported as `width`
  // whichever comes first. With both `y` and `h` absent the failure names `y`, the earlier field.
  const Case failures[] = {
      {R"({"x":1,"y":2,"width":3,"w":4,"h":5})", "duplicate field `width`"},
      {R"({"x":1,"y":2,"w":3,"width":4,"h":5})", "duplicate field `width`"},
      {"[1,2,3]", "invalid length 3, expected struct Rect with 4 elements"},
      {"[1,2,3,4,5]", "invalid length 5, expected 4 elements in sequence"},
      {R"({"x":"a","y":2,"w":3,"h":4})", "invalid type: string \"a\", expected f64"},
      {R"({"x":1,"w":3})", "missing field `y`"},
      {R"("x")", "invalid type: string \"x\", expected struct Rect"},
  };
  for (const auto& c : failures) {
    auto r = rect(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.message(), c.error) << c.text;
  }
}

// A parsed value splits and decodes by the same rules; its keys come in
// byte order, so of two faults the first key in byte order is reported.
TEST(JsonMessage, ParsedValuesDecodeAlike) {
  auto message = json::split_message(Value::parse(R"({"zz":1,"input":"x","cmd":"navigate"})"), kCmd);
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->variant, static_cast<std::size_t>(CmdName::Navigate));
  EXPECT_EQ(json::decode<fixture::Navigate>(message->payload).value().input, "x");

  // `id` sorts before `reload`, so its fault is the one reported although `reload` was written
  // first.
  auto faulty = json::split_message(Value::parse(R"({"cmd":"stopTab","reload":1,"id":"x"})"), kCmd);
  ASSERT_TRUE(faulty.ok());
  EXPECT_EQ(json::decode<fixture::StopTab>(faulty->payload).message(), "invalid type: string \"x\", expected u64");

  // An empty object and an empty array fail alike, since neither holds a tag.
  const Case failures[] = {
      {"null", "invalid type: null, expected internally tagged enum Cmd"},
      {"{}", "missing field `cmd`"},
      {"[]", "missing field `cmd`"},
      {R"({"cmd":5})", "invalid type: integer `5`, expected variant identifier"},
      {R"(["nope"])",
       "unknown variant `nope`, expected one of `ready`, `navigate`, `stopTab`, `findText`, `back`, `popup`"},
  };
  for (const auto& c : failures) {
    auto r = json::split_message(Value::parse(c.text), kCmd);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.message(), c.error) << c.text;
  }
  // split_message accepts surplus elements even for a command without fields. They are refused
  // only by expect_no_fields, so a decoder has to call it for such commands. The length of 2
  // leaves out the tag.
  auto unit = json::split_message(Value::parse(R"(["ready",1,2])"), kCmd);
  ASSERT_TRUE(unit.ok());
  EXPECT_EQ(json::expect_no_fields(unit->payload).message(), "invalid length 2, expected 0 elements in sequence");
}

// Every level of a message takes budget, the outermost included.
TEST(JsonMessage, NestingBudgetCountsTheMessage) {
  // The brackets stand under a key that `ready` does not know, so the budget is shown to hold for
  // ignored values as well.
  auto message = [](int inner_levels) {
    return "{\"cmd\":\"ready\",\"x\":" + std::string(static_cast<std::size_t>(inner_levels), '[') +
           std::string(static_cast<std::size_t>(inner_levels), ']') + "}";
  };
  // The object takes one level, so 126 lists make 127 and pass, while 127 lists make 128 and fail.
  // Nineteen characters come before the first bracket, which puts the one that opens the level too
  // many at column 19 + 127 = 146.
  EXPECT_TRUE(decode_unit_text(message(126)).ok());
  EXPECT_EQ(decode_unit_text(message(127)).message(), "recursion limit exceeded at line 1 column 146");
}

}  // namespace
