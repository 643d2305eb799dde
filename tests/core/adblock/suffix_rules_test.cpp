// The engine reads registrable domains from its own table of the
// public-suffix rules; every answer must be the library's.
#include "core/adblock/suffix_rules.h"

#include <gtest/gtest.h>
#include <libpsl.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/adblock/hash.h"
#include "core/adblock/request.h"
#include "core/omnibox/public_suffix.h"

namespace orvel::adblock {
namespace {

const psl_ctx_t* library() {
  return omnibox::PublicSuffixList::shared()->context();
}

std::string library_answer(const std::string& host) {
  const char* found = psl_registrable_domain(library(), host.c_str());
  return found ? std::string(found) : host;
}

TEST(SuffixRules, ReadsListedWildcardAndExceptionRules) {
  SuffixRules rules(
      "// comment\n"
      "co.uk\n"
      "*.ck\n"
      "!www.ck\n"
      "github.io  trailing words\r\n"
      "\n"
      "рф\n"
      "Upper.example\n"
      "*.kawasaki.jp\n"
      "kawasaki.jp");
  auto flags = [&](std::string_view host) { return rules.flags(condition_key(host_hash(host))); };
  EXPECT_EQ(flags("co.uk"), SuffixRules::kListed);
  EXPECT_EQ(flags("ck"), SuffixRules::kWildcard);
  EXPECT_EQ(flags("www.ck"), SuffixRules::kExceptionRule);
  EXPECT_EQ(flags("github.io"), SuffixRules::kListed);
  EXPECT_EQ(flags("kawasaki.jp"), SuffixRules::kListed | SuffixRules::kWildcard);
  // Rules beyond lower-case ASCII are the library's to answer.
  EXPECT_EQ(flags("рф"), 0);
  EXPECT_EQ(flags("upper.example"), 0);
  EXPECT_EQ(flags("uk"), 0);
  EXPECT_EQ(flags("comment"), 0);
  EXPECT_TRUE(SuffixRules("// nothing but a comment\n").empty());
  // "*.kawasaki.jp" makes three-label suffixes public.
  EXPECT_EQ(rules.depth(), 3);
  EXPECT_EQ(SuffixRules("a.b.c.d\n*.x\n").depth(), 4);
}

TEST(SuffixRules, RegistrableDomainsAreTheLibrarys) {
  ASSERT_FALSE(SuffixRules::shared().empty()) << "the system's list file is not readable";
  struct Case {
    const char* host;
    const char* registrable;
  } cases[] = {
      {"www.example.co.uk", "example.co.uk"},
      {"example.co.uk", "example.co.uk"},
      {"co.uk", "co.uk"},  // a public suffix has none: the host stands for itself
      {"uk", "uk"},
      {"a.b.c.ck", "b.c.ck"},  // "*.ck": every child of "ck" is a suffix
      {"b.ck", "b.ck"},
      {"www.ck", "www.ck"},  // "!www.ck" lifts the wildcard
      {"a.www.ck", "www.ck"},
      {"x.city.kawasaki.jp", "city.kawasaki.jp"},
      {"x.y.kawasaki.jp", "x.y.kawasaki.jp"},
      {"bucket.s3.amazonaws.com", "bucket.s3.amazonaws.com"},
      {"a.bucket.s3.amazonaws.com", "bucket.s3.amazonaws.com"},
      {"user.github.io", "user.github.io"},
      {"cdn.example.notatld", "example.notatld"},  // the implicit "*" rule
      {"localhost", "localhost"},
      {"10.0.0.1", "10.0.0.1"},
      {"[::1]", "[::1]"},
      {"a.b.xn--p1ai", "b.xn--p1ai"},  // Punycode form of a non-ASCII rule
      {"xn--80ak6aa92e.com", "xn--80ak6aa92e.com"},
      {"a..example.com", ""},  // an empty label: the library's answer, whatever it is
      {"ads_1.tracker-x.com", "tracker-x.com"},
      {"WWW.Example.COM", ""},
  };
  for (const auto& c : cases) {
    std::string expected = *c.registrable ? c.registrable : library_answer(c.host);
    // Addresses are the engine's own rule: the library reads them as names.
    bool address = c.host[0] == '[' || std::string(c.host) == "10.0.0.1";
    if (!address) {
      EXPECT_EQ(library_answer(c.host), expected) << c.host;
    }
    EXPECT_EQ(registrable_domain(c.host), expected) << c.host;
  }
}

// Every rule of the list, as a host and with one and two labels before
// it: each wildcard, exception and nesting the list has.
TEST(SuffixRules, EveryRuleOfTheListAnswersAsTheLibrary) {
  std::istringstream in{std::string(omnibox::PublicSuffixList::shared()->text())};
  size_t checked = 0, differ = 0;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find_first_of(" \t\r"));
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    if (line[0] == '!') line.erase(0, 1);
    if (line.rfind("*.", 0) == 0) line.replace(0, 1, "w");
    for (const std::string& host : {line, "x." + line, "y.x." + line}) {
      ++checked;
      if (registrable_domain(host) != library_answer(host) && ++differ <= 10)
        ADD_FAILURE() << host << ": " << registrable_domain(host) << " vs " << library_answer(host);
    }
  }
  EXPECT_GT(checked, 25000u);
  EXPECT_EQ(differ, 0u);
}

}  // namespace
}  // namespace orvel::adblock
