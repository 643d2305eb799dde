// What any web page can send: the size limit, the nesting limit and silence
// on refusal.
#include <gtest/gtest.h>

#include <string>

#include "core/ipc/cmd_decode.h"
#include "core/ipc/content_decode.h"
#include "support/log_capture.h"

namespace orvel::ipc {
namespace {

// {"t":"scroll","pad":"aaa…"} of exactly `size` bytes.
std::string scroll_of_size(std::size_t size) {
  // The text around the padding takes 23 bytes, so 262144 leaves 262121 letters. A size below 23
  // would wrap the unsigned subtraction.
  const std::string head = R"({"t":"scroll","pad":")";
  const std::string tail = R"("})";
  return head + std::string(size - head.size() - tail.size(), 'a') + tail;
}

// With depth 2, brackets and an inner 1 this gives [[1]]. Where the opener ends in a colon, inner
// must be a value for the text to be well-formed JSON.
std::string nested(std::size_t depth, std::string_view open, std::string_view close, std::string_view inner) {
  std::string out;
  for (std::size_t i = 0; i < depth; ++i) out += open;
  out += inner;
  for (std::size_t i = 0; i < depth; ++i) out += close;
  return out;
}

TEST(ContentLimits, ReadsUpTo262144BytesAndNoMore) {
  testing::LogCapture log;
  auto at_limit = scroll_of_size(262144);
  ASSERT_EQ(at_limit.size(), 262144u);
  auto msg = parse_content_msg(at_limit);
  ASSERT_TRUE(msg);
  EXPECT_TRUE(std::holds_alternative<content::Scroll>(*msg));
  // One byte more is still well-formed JSON of a known variant, so only its length can cause the
  // refusal.
  EXPECT_FALSE(parse_content_msg(scroll_of_size(262145)));
  EXPECT_FALSE(read_content_text(scroll_of_size(262145)).message().empty());
  EXPECT_TRUE(log.records().empty());
}

TEST(ContentLimits, RefusedMessagesLeaveNoTrace) {
  testing::LogCapture log;
  // The texts fail in different ways: something after the end, an unknown name, no tag, no text at
  // all, an unclosed array and a lone surrogate.
  for (const char* text : {R"({"t":"scroll"} x)", R"({"t":"nope"})", R"({"x":1})", "", "[", "\"\\ud800\""}) {
    EXPECT_FALSE(parse_content_msg(text)) << text;
  }
  EXPECT_TRUE(log.records().empty());
}

TEST(ContentLimits, NestingStopsAt128Levels) {
  // The message object is one level; 126 more arrays inside make 127.
  auto deepest = R"({"t":"scroll","x":)" + nested(126, "[", "]", "1") + "}";
  // Together with the object this makes 128 levels, one more than the text that reads.
  auto too_deep = R"({"t":"scroll","x":)" + nested(127, "[", "]", "1") + "}";
  EXPECT_TRUE(read_content_text(deepest));
  auto refused = read_content_text(too_deep);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.message().starts_with("recursion limit exceeded at line 1 column ")) << refused.message();
  auto cmd = read_cmd(R"({"cmd":"ready","x":)" + nested(127, "{\"a\":", "}", "1") + "}");
  ASSERT_FALSE(cmd);
  EXPECT_TRUE(cmd.message().starts_with("recursion limit exceeded")) << cmd.message();
}

TEST(ContentLimits, DeepInputNeitherCrashesNorPasses) {
  // 100000 arrays take 200000 bytes, below the page's size limit, so their length does not refuse
  // them. Recursion without a limit could use up the stack here.
  for (std::size_t depth : {1000u, 100000u}) {
    EXPECT_FALSE(parse_content_msg(nested(depth, "[", "]", "")));
    EXPECT_FALSE(read_cmd(nested(depth, "{\"a\":", "}", "1")));
    EXPECT_FALSE(read_cmd(R"(["popupUpdate",)" + nested(depth, "[", "]", "") + "]"));
  }
}

}  // namespace
}  // namespace orvel::ipc
