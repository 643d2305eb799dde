#include "core/mediasave/data_url.h"

#include <gtest/gtest.h>

namespace orvel::mediasave {
namespace {

TEST(DataUrl, DecodesBase64BrokenOverLinesAndFormValues) {
  struct Case {
    std::string address;
    std::string bytes;
  };
  const Case cases[] = {
      {"data:image/png;base64,iVBO\r\n  Rw0K\n\tGgo=", "\x89PNG\r\n\x1a\n"},
      {"data:text/plain,a%20b+c&d=e", "a b c"},
      {"data:image/svg+xml,%3Csvg%3E", "<svg>"},
      {"data:image/gif;base64,", ""},
      {"data:,", ""},
  };
  for (const Case& c : cases) {
    auto bytes = decode_data_url(c.address);
    ASSERT_TRUE(bytes) << c.address;
    EXPECT_EQ(*bytes, c.bytes) << c.address;
  }
}

TEST(DataUrl, UnreadableAddressesFail) {
  const char* bad[] = {
      "data:image/png;base64",       // no comma
      "data:image/png;base64,QUJ",   // no padding
      "data:image/png;base64,QUJ=",  // stray bits after the last byte
      "data:image/png;base64,QR==",  // stray bits
      "data:image/png;base64,QU*D",  // not of the alphabet
      "DATA:image/png;base64,QUJD",  // the scheme in capitals is no data: address here
  };
  for (const char* address : bad) {
    auto bytes = decode_data_url(address);
    ASSERT_FALSE(bytes) << address;
    EXPECT_EQ(bytes.message(), kUnreadableImageAddress);
  }
  // The same bytes without stray bits.
  EXPECT_EQ(*decode_data_url("data:image/png;base64,QUI="), "AB");
  EXPECT_EQ(*decode_data_url("data:image/png;base64,QQ=="), "A");
}

TEST(DataUrl, TheShownAddressIsTheHeaderOnly) {
  EXPECT_EQ(shown_image_address("data:image/png;base64,iVBORw0KGgo="), "data:image/png;base64");
  EXPECT_EQ(shown_image_address("https://a.example/p.png?x=1,2"), "https://a.example/p.png?x=1,2");
}

}  // namespace
}  // namespace orvel::mediasave
