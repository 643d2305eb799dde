#include "core/url/url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/url/idna.h"

namespace orvel::url {
namespace {

TEST(UrlParse, GivesEveryComponent) {
  auto u = parse("HTTPS://User:Pa%20ss@EXAMPLE.com.:8443/a/./b/../c?q=1&r#frag");
  ASSERT_TRUE(u.ok()) << u.message();
  EXPECT_EQ(u->href(), "https://User:Pa%20ss@example.com.:8443/a/c?q=1&r#frag");
  EXPECT_EQ(u->protocol(), "https:");
  EXPECT_EQ(u->scheme(), "https");
  EXPECT_EQ(u->username(), "User");
  EXPECT_EQ(u->password(), "Pa%20ss");
  EXPECT_EQ(u->host(), "example.com.:8443");
  EXPECT_EQ(u->hostname(), "example.com.");
  EXPECT_EQ(u->port(), "8443");
  EXPECT_EQ(u->port_number(), 8443);
  EXPECT_EQ(u->pathname(), "/a/c");
  EXPECT_EQ(u->search(), "?q=1&r");
  EXPECT_EQ(u->query(), "q=1&r");
  EXPECT_EQ(u->hash(), "#frag");
  EXPECT_EQ(u->origin(), "https://example.com.:8443");
  EXPECT_EQ(u->href_without_fragment(), "https://User:Pa%20ss@example.com.:8443/a/c?q=1&r");
  EXPECT_TRUE(u->is_special());
  EXPECT_TRUE(u->has_credentials());
}

TEST(UrlParse, DistinguishesMissingFromEmptyParts) {
  struct Case {
    const char* input;
    bool host, query, fragment, opaque;
  };
  for (const Case& c : std::vector<Case>{
           {"http://h/", true, false, false, false},
           {"http://h/?#", true, true, true, false},
           {"sc:/p", false, false, false, false},
           {"sc://", true, false, false, false},
           {"mailto:a@b?subject=x", false, true, false, true},
           {"file:///tmp/x", true, false, false, false},
       }) {
    auto u = parse(c.input);
    ASSERT_TRUE(u.ok()) << c.input;
    EXPECT_EQ(u->has_host(), c.host) << c.input;
    EXPECT_EQ(u->has_query(), c.query) << c.input;
    EXPECT_EQ(u->has_fragment(), c.fragment) << c.input;
    EXPECT_EQ(u->has_opaque_path(), c.opaque) << c.input;
  }
}

TEST(UrlParse, TellsTheKindOfHost) {
  struct Case {
    const char* input;
    HostKind kind;
  };
  for (const Case& c : std::vector<Case>{
           {"https://example.com/", HostKind::Domain},
           {"https://bücher.de/", HostKind::Domain},
           {"http://0x7f.1/", HostKind::Ipv4},
           {"http://[::1]/", HostKind::Ipv6},
           {"file:///tmp", HostKind::Empty},
           {"file://localhost/tmp", HostKind::Empty},
           {"file://server/share", HostKind::Domain},
           {"sc://", HostKind::Empty},
           {"sc://h%20x/", HostKind::Opaque},
           {"sc://[::1]/", HostKind::Ipv6},
           {"mailto:a@b", HostKind::None},
       }) {
    auto u = parse(c.input);
    ASSERT_TRUE(u.ok()) << c.input;
    EXPECT_EQ(u->host_kind(), c.kind) << c.input;
  }
  auto base = parse("file:///C:/dir/");
  ASSERT_TRUE(base.ok());
  EXPECT_EQ(parse("x", *base)->host_kind(), HostKind::Empty);
  EXPECT_EQ(parse("https://127.0.0.1/", *base)->host_kind(), HostKind::Ipv4);
}

TEST(UrlParse, ResolvesAgainstBase) {
  auto base = parse("https://example.com/dir/page.html?x#y");
  ASSERT_TRUE(base.ok());
  struct Case {
    const char* input;
    const char* href;
  };
  for (const Case& c : std::vector<Case>{
           {"other.html", "https://example.com/dir/other.html"},
           {"../up", "https://example.com/up"},
           {"/root", "https://example.com/root"},
           {"//cdn.example.net/s.js", "https://cdn.example.net/s.js"},
           {"?q", "https://example.com/dir/page.html?q"},
           {"#f", "https://example.com/dir/page.html?x#f"},
           {"", "https://example.com/dir/page.html?x"},
           {"http:other", "http://other/"},
       }) {
    auto u = parse(c.input, *base);
    ASSERT_TRUE(u.ok()) << c.input;
    EXPECT_EQ(u->href(), c.href) << c.input;
    auto by_text = parse(c.input, "https://example.com/dir/page.html?x#y");
    ASSERT_TRUE(by_text.ok());
    EXPECT_EQ(by_text->href(), c.href);
  }
  EXPECT_FALSE(parse("relative", "not a base").ok());
  EXPECT_FALSE(parse("relative").ok());
}

// Bytes that are not UTF-8 never crash the parser: they read as U+FFFD,
// which is percent-encoded in paths, queries and fragments and refused in
// domains.
TEST(UrlParse, HandlesInvalidUtf8) {
  struct Case {
    std::string input;
    const char* href;  // nullptr: failure
  };
  for (const Case& c : std::vector<Case>{
           {"http://h/\xFF", "http://h/%EF%BF%BD"},
           {"http://h/a\xC3", "http://h/a%EF%BF%BD"},
           {"http://h/?\xE2\x82", "http://h/?%EF%BF%BD"},
           {"http://h/#\xF0\x9F\x98", "http://h/#%EF%BF%BD"},
           {"http://h/\xED\xA0\x80", "http://h/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},  // a surrogate
           {"http://h/\xC0\xAF", "http://h/%EF%BF%BD%EF%BF%BD"},               // overlong "/"
           {"sc:\x80x", "sc:%EF%BF%BDx"},
           {"sc://\xFE/", "sc://%EF%BF%BD/"},
           {"http://\xFF.com/", nullptr},
           {"http://%FF.com/", nullptr},
           {"http://u\xFF@h/", "http://u%EF%BF%BD@h/"},
           {std::string("http://h/\0x", 11), "http://h/%00x"},
           {std::string("http://h\0/", 10), nullptr},
       }) {
    auto u = parse(c.input);
    if (!c.href) {
      EXPECT_FALSE(u.ok()) << c.input;
      continue;
    }
    ASSERT_TRUE(u.ok()) << c.input << ": " << u.message();
    EXPECT_EQ(u->href(), c.href);
  }
}

TEST(UrlParse, FailsWithAMessage) {
  for (const char* input : {"", "http://", "http://a b/", "http://h:99999/", "http://[::1/", "http://1.2.3.256/",
                            "https://x@/", "http://ex%41mple.com%/"}) {
    auto u = parse(input);
    ASSERT_FALSE(u.ok()) << input;
    EXPECT_FALSE(u.message().empty());
  }
}

TEST(UrlParse, CanParseAnswersWithoutDetails) {
  EXPECT_TRUE(can_parse("https://example.com"));
  EXPECT_FALSE(can_parse("example.com"));
}

TEST(Idna, ConvertsBothWays) {
  struct Case {
    const char* unicode;
    const char* ascii;
  };
  for (const Case& c : std::vector<Case>{
           {"bücher.de", "xn--bcher-kva.de"},
           {"việtnam.vn", "xn--vitnam-jk8b.vn"},
           {"example.com", "example.com"},
       }) {
    auto ascii = domain_to_ascii(c.unicode);
    ASSERT_TRUE(ascii.ok()) << c.unicode;
    EXPECT_EQ(*ascii, c.ascii);
    EXPECT_EQ(domain_to_unicode(c.ascii), c.unicode);
  }
  EXPECT_EQ(domain_to_unicode("EXAMPLE.com"), "example.com");
  // A label that does not decode is shown as it was written.
  EXPECT_EQ(domain_to_unicode("xn--a.example"), "xn--a.example");
  EXPECT_FALSE(domain_to_ascii("a b.com").ok());
  EXPECT_FALSE(domain_to_ascii("").ok());
  // Strict mode holds names to the DNS rules.
  EXPECT_TRUE(domain_to_ascii("a_b.com").ok());
  EXPECT_FALSE(domain_to_ascii("a_b.com", true).ok());
}

}  // namespace
}  // namespace orvel::url
