#include "core/url/form_urlencoded.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel::url {
namespace {

TEST(FormUrlencoded, Parses) {
  struct Case {
    std::string input;
    FormPairs pairs;
  };
  for (const Case& c : std::vector<Case>{
           {"", {}},
           {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
           {"&&a&=x&", {{"a", ""}, {"", "x"}}},
           {"a=b=c", {{"a", "b=c"}}},
           {"q=a+b%2Bc%20d", {{"q", "a b+c d"}}},
           {"%E1%BB%87=vi%E1%BB%87t", {{"\xE1\xBB\x87", "vi\xE1\xBB\x87t"}}},
           {"bad=%zz%4", {{"bad", "%zz%4"}}},
           {"x=%FF", {{"x", "\xEF\xBF\xBD"}}},
           {"x=\xC3", {{"x", "\xEF\xBF\xBD"}}},
           {"%EF%BB%BFk=v", {{"\xEF\xBB\xBFk", "v"}}},  // a BOM is kept
       }) {
    EXPECT_EQ(form_urlencoded_parse(c.input), c.pairs) << c.input;
  }
}

TEST(FormUrlencoded, Serializes) {
  EXPECT_EQ(form_urlencoded_serialize({}), "");
  EXPECT_EQ(form_urlencoded_serialize({{"a", ""}, {"", "b"}}), "a=&=b");
  EXPECT_EQ(form_urlencoded_serialize({{"q", "a b&c=d"}, {"x", "*-._~!'()"}}), "q=a+b%26c%3Dd&x=*-._%7E%21%27%28%29");
  EXPECT_EQ(form_urlencoded_serialize({{"t", "Tiếng Việt"}}), "t=Ti%E1%BA%BFng+Vi%E1%BB%87t");
}

TEST(FormUrlencoded, EncodesBytes) {
  EXPECT_EQ(form_urlencode("a b&c"), "a+b%26c");
  EXPECT_EQ(form_urlencode("AZaz09*-._"), "AZaz09*-._");
  EXPECT_EQ(form_urlencode(std::string("\0\xFF+/", 4)), "%00%FF%2B%2F");
}

TEST(FormUrlencoded, RoundTrips) {
  const FormPairs pairs = {{"a b", "c+d"}, {"%", "&="}, {"ü", ""}};
  EXPECT_EQ(form_urlencoded_parse(form_urlencoded_serialize(pairs)), pairs);
}

}  // namespace
}  // namespace orvel::url
