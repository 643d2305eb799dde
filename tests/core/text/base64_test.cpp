/*
 * Checks base64 in both directions over byte strings that may hold zero bytes. Decoding is strict
 * and gives no value for text that is not fully padded standard base64, so callers can tell bad
 * text from the empty string, which decodes to empty bytes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "core/text/base64.h"

namespace orvel::text {
namespace {

TEST(Base64, DecodesStandardTextAndRefusesEverythingElse) {
  struct Case {
    std::string text;
    std::optional<std::string> bytes;
  };
  // The binary case passes its length of 4, since the string would otherwise end at its leading
  // zero byte.
  const Case cases[] = {
      {"", std::string()},
      {"YQ==", "a"},
      {"YWI=", "ab"},
      {"YWJj", "abc"},
      {"AP8+/w==", std::string("\x00\xff\x3e\xff", 4)},
      {"YQ", std::nullopt},        // padding left out
      {"YQ=", std::nullopt},       // not a multiple of four
      {"Y===", std::nullopt},      // three padding characters
      {"YQ==YQ==", std::nullopt},  // padding inside
      {"YW-j", std::nullopt},      // the URL alphabet
      {"YW j", std::nullopt},
      {"YWJj\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_base64(c.text), c.bytes) << c.text;
}

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xFB\xFF", 3), "APv/"},
  };
  for (const auto& [bytes, text] : cases) {
    // For bytes 00 FB FF the six-bit groups are 0, 15, 47 and 63, which gives APv/.
    EXPECT_EQ(encode_base64(bytes), text);
    EXPECT_EQ(decode_base64(text), bytes);
  }
}

}  // namespace
}  // namespace orvel::text
