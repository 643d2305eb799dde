// The plain-address path must give exactly what the full parser gives, for
// the shapes it takes and for the near misses it must leave alone.
#include "core/url/plain_address.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/url/parser.h"
#include "core/url/url.h"
#include "support/gzip.h"

namespace orvel::url {
namespace {

// Where a component sits in the serialisation, so that two records with
// the same text but other offsets differ; -1 for a missing query or fragment.
std::pair<std::ptrdiff_t, std::size_t> place(const Url& u, std::string_view part) {
  return {part.data() ? part.data() - u.href().data() : -1, part.size()};
}

// Every reading of the two records is the same; `what` names the input.
void expect_same(const Result<Url>& got, const Result<Url>& want, const std::string& what) {
  ASSERT_EQ(got.ok(), want.ok()) << what;
  if (!got.ok()) return;
  const Url& a = *got;
  const Url& b = *want;
  EXPECT_EQ(a.href(), b.href()) << what;
  EXPECT_EQ(place(a, a.protocol()), place(b, b.protocol())) << what;
  EXPECT_EQ(place(a, a.username()), place(b, b.username())) << what;
  EXPECT_EQ(a.password(), b.password()) << what;
  EXPECT_EQ(place(a, a.host()), place(b, b.host())) << what;
  EXPECT_EQ(place(a, a.hostname()), place(b, b.hostname())) << what;
  EXPECT_EQ(a.port(), b.port()) << what;
  EXPECT_EQ(place(a, a.pathname()), place(b, b.pathname())) << what;
  EXPECT_EQ(place(a, a.query()), place(b, b.query())) << what;
  EXPECT_EQ(place(a, a.fragment()), place(b, b.fragment())) << what;
  EXPECT_EQ(a.search(), b.search()) << what;
  EXPECT_EQ(a.hash(), b.hash()) << what;
  EXPECT_EQ(a.origin(), b.origin()) << what;
  EXPECT_EQ(a.scheme_type(), b.scheme_type()) << what;
  EXPECT_EQ(a.host_kind(), b.host_kind()) << what;
  EXPECT_EQ(a.has_host(), b.has_host()) << what;
  EXPECT_EQ(a.has_query(), b.has_query()) << what;
  EXPECT_EQ(a.has_fragment(), b.has_fragment()) << what;
  EXPECT_EQ(a.has_opaque_path(), b.has_opaque_path()) << what;
  EXPECT_EQ(a.has_credentials(), b.has_credentials()) << what;
  EXPECT_EQ(a.port_number(), b.port_number()) << what;
}

// The input through parse(), alone and against bases of the same and of
// another scheme, is what the full parser makes of it.
void expect_as_full_parser(const std::string& input) {
  static const Url same = *parse_in_full("https://base.example/dir/page?x#y", nullptr);
  static const Url other = *parse_in_full("sc://base/dir/", nullptr);
  expect_same(parse(input), parse_in_full(input, nullptr), input);
  expect_same(parse(input, same), parse_in_full(input, &same), input + " on an https base");
  expect_same(parse(input, other), parse_in_full(input, &other), input + " on an sc base");
}

TEST(PlainAddress, TakesTheCommonShapeAsTheFullParserWould) {
  for (const char* input : {
           "https://example.com/a/b?c=d#e",
           "https://example.com",
           "https://example.com:8443",
           "https://example.com:8443/a?b#c",
           "http://localhost:8080/",
           "http://h:1?q",
           "ws://h:65535#f",
           "ftp://h:22/",
           "http://EXAMPLE.Com/Path/UPPER",
           "https://example.com?q",
           "https://example.com#f",
           "https://example.com/?",
           "https://example.com/#",
           "wss://a.b/c",
           "ws://x/",
           "ftp://f.example/pub/file.tar.gz",
           "https://a_b.example/",
           "https://example.com./",
           "https://.example.com/",
           "https://1h.example/",
           "https://-/",
           "https://xn--a.example/",
           "https://example.com/%7Efoo/%E1%BB%9D",
           "https://example.com/%",
           "https://example.com/a//b/",
           "https://h/a?b?c/./../d",
           "https://h/#a#b?c",
           "https://h/.../.hidden/a./b..",
           "https://h/.%2/%2ex/..a",
           "https://h/a|b!$&()*+,;=:@~",
       }) {
    Url url;
    EXPECT_TRUE(parse_plain_address(input, url)) << input;
    expect_as_full_parser(input);
  }
}

TEST(PlainAddress, LeavesEveryOtherShapeToTheFullParser) {
  for (const std::string& input : std::vector<std::string>{
           "HTTPS://h/",
           "Https://h/",
           "https:/h/",
           "https:///h/",
           "https:\\\\h/",
           "https://h\\a",
           "https://h/a\\b",
           "https://h:443/",
           "http://h:80",
           "wss://h:443/",
           "ftp://h:21/",
           "https://h:0/",
           "https://h:08080/",
           "https://h:65536/",
           "https://h:123456/",
           "https://h:99999999999/",
           "https://h:80a/",
           "https://h:/",
           "https://h::1/",
           "https://h:1:2/",
           "https://u@h/",
           "https://u:p@h/",
           "https://10.0.0.1/",
           "https://0x7f.1/",
           "https://h.1/",
           "https://h.0x/",
           "https://h.09./",
           "https://[::1]/",
           "https://h/a/./b",
           "https://h/a/../b",
           "https://h/.",
           "https://h/..",
           "https://h/%2e/b",
           "https://h/.%2E",
           "https://h/%2E%2e",
           "https://h/%2e.?q",
           "https://h/a b",
           "https://h/\xC3\xBC",
           " https://h/",
           "https://h/ ",
           "https://h/\t",
           "https://h/a\nb",
           "https://h/{",
           "https://h/^",
           "https://h/`",
           "https://h/?'",
           "https://h/?a b",
           "https://h/?\"",
           "https://h/#f g",
           "https://h/#`",
           "https://h/#<",
           "https://h%41/",
           "https://b\xC3\xBC.de/",
           "https://h!/",
           "https://",
           "https://?q",
           "https://#f",
           "file:///x",
           "file://h/x",
           "sc://h/",
           "mailto:x@y",
           "h/",
           "//h/",
           "https",
           "https:",
           std::string("https://h/\0", 11),
       }) {
    Url url;
    EXPECT_FALSE(parse_plain_address(input, url)) << input;
    expect_as_full_parser(input);
  }
}

// Every address of the shared request workload, and every page address.
TEST(PlainAddress, AgreesWithTheFullParserOnTheRequestWorkload) {
  std::istringstream lines(testing::read_gzip(ORVEL_SHARED_DIR "/bench-data/requests.jsonl.gz"));
  std::size_t count = 0, plain = 0;
  std::string line;
  while (std::getline(lines, line)) {
    const auto record = nlohmann::json::parse(line, nullptr, false);
    if (!record.is_object()) continue;
    for (const char* field : {"url", "sourceUrl"}) {
      const auto value = record.find(field);
      if (value == record.end() || !value->is_string()) continue;
      const std::string& input = value->get_ref<const std::string&>();
      Url url;
      plain += parse_plain_address(input, url);
      ++count;
      expect_same(parse(input), parse_in_full(input, nullptr), input);
    }
  }
  if (count == 0) GTEST_SKIP() << "the request workload is not there";
  // The path must serve the shape it was made for.
  EXPECT_GT(plain, count * 99 / 100);
}

}  // namespace
}  // namespace orvel::url
