// Messages that name their variant first are read in one pass; the others,
// and every message the one pass refuses, are split and then decoded. The
// two readings must never tell apart: a message gives the same command, or
// fails with the same text, as splitting it would give, whatever the order
// of its members and wherever it is broken.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ipc/cmd_decode.h"
#include "core/ipc/content_decode.h"
#include "core/ipc/message_text.h"
#include "core/ipc/variant_decode.h"
#include "core/json/json.h"

namespace orvel::ipc {
namespace {

// The reading to match: the whole message split, its payload decoded, then
// its end checked.
template <class V>
std::string split_then_decode(std::string_view text, const json::TaggedEnum& family, std::string (*to_json)(const V&)) {
  json::TextReader reader(text);
  auto decoded = detail::read_split<V>(reader, family);
  if (!decoded) return "!! " + decoded.message();
  if (Status end = reader.finish(); !end) return "!! " + end.message();
  return "=> " + to_json(*decoded);
}

template <class V>
std::string shown(const Result<V>& decoded, std::string (*to_json)(const V&)) {
  return decoded ? "=> " + to_json(*decoded) : "!! " + decoded.message();
}

std::string read_cmd_shown(std::string_view text) {
  return shown(read_cmd(text), &cmd_to_json);
}

std::string split_cmd_shown(std::string_view text) {
  return split_then_decode(text, kCmdFamily, &cmd_to_json);
}

std::string read_page_shown(std::string_view text) {
  return shown(read_content_text(text), &content_msg_to_json);
}

std::string split_page_shown(std::string_view text) {
  return split_then_decode(text, kContentFamily, &content_msg_to_json);
}

struct Family {
  std::string_view prefix;  // of the table lines
  std::string_view tag;
  std::string (*read)(std::string_view);
  std::string (*split)(std::string_view);
};

constexpr Family kFamilies[] = {
    {"cmd ", "cmd", &read_cmd_shown, &split_cmd_shown},
    {"page ", "t", &read_page_shown, &split_page_shown},
};

// Every message of the decoding tables, by family.
std::vector<std::string> table_messages(const Family& family) {
  std::vector<std::string> messages;
  for (const char* name : {"frame.txt", "every_variant.txt", "field_rules.txt", "page_fields.txt"}) {
    std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/tests/core/ipc/tables/" + name);
    EXPECT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
      if (line.starts_with(family.prefix)) messages.push_back(line.substr(family.prefix.size()));
    }
  }
  EXPECT_GT(messages.size(), 20u) << family.prefix;
  return messages;
}

// A message broken in every way a byte can break it: cut short after each
// byte, each byte left out, each byte turned into one that ends or opens
// something.
std::vector<std::string> broken(const std::string& message) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < message.size(); ++i) {
    texts.push_back(message.substr(0, i));
    texts.push_back(message.substr(0, i) + message.substr(i + 1));
    for (char c : {'"', '}', ',', '1'}) {
      if (message[i] == c) continue;
      std::string changed = message;
      changed[i] = c;
      texts.push_back(changed);
    }
  }
  return texts;
}

TEST(OnePass, EveryTableMessageWholeAndBrokenReadsAsSplittingIt) {
  for (const Family& family : kFamilies) {
    for (const std::string& message : table_messages(family)) {
      ASSERT_EQ(family.read(message), family.split(message)) << message;
      for (const std::string& text : broken(message)) {
        ASSERT_EQ(family.read(text), family.split(text)) << "broken from " << message << "\n  as " << text;
      }
    }
  }
}

// The members of a well-formed object as written, with what stands before
// the first and after the last; nothing for any other text.
struct Members {
  std::string head;
  std::vector<std::string> members;
  std::string tail;
};

std::optional<Members> members_of(const std::string& text) {
  json::TextReader reader(text);
  if (!reader.begin_map("a map")) return std::nullopt;
  Members out{text.substr(0, reader.offset()), {}, {}};
  std::string_view key;
  while (true) {
    const std::size_t start = reader.offset();
    auto more = reader.next_key(key);
    if (!more) return std::nullopt;
    if (!*more) break;
    if (!reader.enter_value() || !reader.skip()) return std::nullopt;
    std::string member = text.substr(start, reader.offset() - start);
    member.erase(0, member.find('"'));  // the comma and the space before the key
    out.members.push_back(member);
  }
  out.tail = text.substr(reader.offset());
  return out;
}

// " at line L column C" taken off: where a failure stands moves with the
// members.
std::string without_position(std::string shown) {
  const std::size_t at = shown.rfind(" at line ");
  if (at != std::string::npos) shown.erase(at);
  return shown;
}

// Each object message of the tables with one tag, read with the tag first,
// last and in the middle: the same command or the same failure.
TEST(OnePass, TheTagFirstLastOrBetweenGivesTheSameResult) {
  std::size_t compared = 0;
  for (const Family& family : kFamilies) {
    const std::string tag_key = "\"" + std::string(family.tag) + "\"";
    for (const std::string& message : table_messages(family)) {
      auto members = members_of(message);
      if (!members) continue;
      std::vector<std::string> others;
      std::vector<std::string> tags;
      for (const std::string& m : members->members) (m.starts_with(tag_key) ? tags : others).push_back(m);
      if (tags.size() != 1) continue;
      auto joined = [&](std::size_t tag_at) {
        std::vector<std::string> all = others;
        all.insert(all.begin() + static_cast<std::ptrdiff_t>(tag_at), tags[0]);
        std::string text = members->head;
        for (std::size_t i = 0; i < all.size(); ++i) text += (i ? "," : "") + all[i];
        return text + members->tail;
      };
      const std::string first = joined(0);
      const std::string expected = without_position(family.read(first));
      EXPECT_EQ(family.read(first), family.split(first)) << first;
      for (std::size_t at = 1; at <= others.size(); ++at) {
        const std::string moved = joined(at);
        EXPECT_EQ(without_position(family.read(moved)), expected) << first << "\n  as " << moved;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 200u);
}

// A value under a key the variant does not know is stepped over, yet takes
// the nesting budget it took when the message was kept whole: at the limit
// the message reads, one level deeper it fails where the kept value failed.
TEST(OnePass, SkippedMembersTakeTheBudgetOfKeptOnes) {
  auto nested = [](std::string_view before, int levels, std::string_view after) {
    const auto n = static_cast<std::size_t>(levels);
    return std::string(before) + std::string(n, '[') + std::string(n, ']') + std::string(after);
  };
  const std::string hover = R"({"cmd":"hoverTab","id":3,"anchor":{"x":1,"y":2,"w":3,"h":4,"z":)";
  const std::string hover_read = R"(=> {"cmd":"hoverTab","id":3,"anchor":{"x":1,"y":2,"width":3,"height":4}})";
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {nested(R"({"cmd":"ready","x":)", 126, "}"), R"(=> {"cmd":"ready"})"},
      {nested(R"({"cmd":"ready","x":)", 127, "}"), "!! recursion limit exceeded at line 1 column 146"},
      {nested(R"({"cmd":"navigate","input":"a","x":)", 126, "}"), R"(=> {"cmd":"navigate","input":"a"})"},
      {nested(R"({"cmd":"navigate","input":"a","x":)", 127, "}"), "!! recursion limit exceeded at line 1 column 161"},
      {nested(hover, 125, "}}"), hover_read},
      {nested(hover, 126, "}}"), "!! recursion limit exceeded at line 1 column 189"},
      {nested(R"({"t":"scroll","x":)", 126, "}"), R"(=> {"t":"scroll"})"},
      {nested(R"({"t":"warm","host":"a","x":)", 127, "}"), "!! recursion limit exceeded at line 1 column 154"},
  };
  for (const auto& c : cases) {
    const Family& family = c.text.starts_with(R"({"t")") ? kFamilies[1] : kFamilies[0];
    EXPECT_EQ(family.read(c.text), c.expected) << c.text.substr(0, 40);
    EXPECT_EQ(family.split(c.text), c.expected) << c.text.substr(0, 40);
  }
}

// A page message read from a reader that stands inside a longer text: a
// message the one pass refuses is read again from where the reader stood.
TEST(OnePass, AReaderInsideALongerTextIsReadAgainFromWhereItStood) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {R"(  {"t":"warm","host":"a"} )", R"(=> {"t":"warm","host":"a"})"},
      {R"(  {"t":"warm","host":5} )", R"(!! invalid type: integer `5`, expected a string)"},
      {R"(  {"t":"warm","host":5,} )", "!! trailing comma at line 1 column 24"},
      {R"(  {"host":"a","t":"warm"} )", R"(=> {"t":"warm","host":"a"})"},
  };
  for (const auto& c : cases) {
    json::TextReader reader(c.text);
    reader.skip_whitespace();
    auto msg = read_content_msg(reader);
    EXPECT_EQ(shown(msg, &content_msg_to_json), c.expected) << c.text;
    if (msg) {
      EXPECT_TRUE(reader.finish().ok()) << c.text;
    }
  }
}

}  // namespace
}  // namespace orvel::ipc
