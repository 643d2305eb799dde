#include "core/linkcard/link_image_key.h"

#include <gtest/gtest.h>

namespace orvel::linkcard {
namespace {

// The first 10 bytes of SHA-256 over the address's bytes, in lower-case
// hexadecimal.
TEST(LinkImageKey, TwentyHexDigitsOfTheAddressDigest) {
  EXPECT_EQ(link_image_key(""), "e3b0c44298fc1c149afb");
  EXPECT_EQ(link_image_key("https://example.com/"), "0f115db062b7c0dd030b");
  EXPECT_NE(link_image_key("https://example.com/a"), link_image_key("https://example.com/A"));
}

}  // namespace
}  // namespace orvel::linkcard
