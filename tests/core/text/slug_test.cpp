#include <gtest/gtest.h>

#include <string>

#include "core/text/slug.h"

namespace orvel::text {
namespace {

TEST(Slugify, OneCharacterOutPerCharacterIn) {
  struct Case {
    std::string text;
    std::string slug;
  };
  const Case cases[] = {
      {"", ""},
      {"chat.example.com", "chat-example-com"},
      {"Web.Example.COM", "web-example-com"},
      {"a_b c-d", "a-b-c-d"},
      {"..a..", "--a--"},  // nothing collapsed, nothing trimmed
      {"09az", "09az"},
      {"Tiếng Việt", "ti-ng-vi-t"},
      {"Tiện ích 2", "ti-n--ch-2"},
      {"__A__b", "--a--b"},
      {"\U0001F534x", "-x"},
      {"\xC3(x\x80", "--x-"},  // each byte that is not UTF-8 is one character
      {std::string("a\0b", 3), "a-b"},
  };
  for (const Case& c : cases) EXPECT_EQ(slugify(c.text), c.slug) << c.text;
}

}  // namespace
}  // namespace orvel::text
