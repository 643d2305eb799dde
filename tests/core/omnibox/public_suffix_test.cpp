#include "core/omnibox/public_suffix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace orvel::omnibox {
namespace {

const PublicSuffixList& list() {
  const PublicSuffixList* shared = PublicSuffixList::shared();
  if (!shared) throw std::runtime_error("no public-suffix list");
  return *shared;
}

TEST(PublicSuffixList, TellsListedSuffixesFromTheDefaultRule) {
  struct Case {
    std::string host;
    std::size_t length;
    bool listed;
  };
  for (const Case& c : std::vector<Case>{
           {"example.com", 3, true},
           {"a.b.example.co.uk", 5, true},
           {"EXAMPLE.CO.UK", 5, true},
           {"co.uk", 5, true},
           {"example.notatld", 7, false},
           {"notatld", 7, false},
           {"b.c.mm", 4, true},     // "*.mm"
           {"www.ck", 2, true},     // "!www.ck" beside "*.ck"
           {"例子.中国", 6, true},  // UTF-8 form
           {"xn--fsqu00a.xn--fiqs8s", 10, true},
       }) {
    const auto suffix = list().suffix_of(c.host);
    ASSERT_TRUE(suffix) << c.host;
    EXPECT_EQ(suffix->length, c.length) << c.host;
    EXPECT_EQ(suffix->explicit_rule, c.listed) << c.host;
  }
  EXPECT_FALSE(list().suffix_of(""));
  EXPECT_FALSE(list().suffix_of(std::string("evil.com\0.example.com", 21)));
}

// The distribution's own test cases:
//   checkPublicSuffix('domain', 'registrable domain' or null);
// where a null domain stands for no input at all.
std::optional<std::filesystem::path> distribution_cases() {
  for (const char* path : {"/usr/share/publicsuffix/test_psl.txt", "/usr/share/doc/publicsuffix/examples/test_psl.txt"})
    if (std::filesystem::exists(path)) return path;
  return std::nullopt;
}

// One argument of a case: "null" (nothing) or a quoted string. Consumes it
// and what follows it up to the next argument.
std::optional<std::optional<std::string>> take_argument(std::string_view& text) {
  std::optional<std::string> value;
  if (text.starts_with("null")) {
    text.remove_prefix(4);
  } else if (text.starts_with('\'')) {
    const std::size_t end = text.find('\'', 1);
    if (end == std::string_view::npos) return std::nullopt;
    value = std::string(text.substr(1, end - 1));
    text.remove_prefix(end + 1);
  } else {
    return std::nullopt;
  }
  while (text.starts_with(',') || text.starts_with(' ')) text.remove_prefix(1);
  return value;
}

TEST(PublicSuffixList, PassesTheDistributionsTestCases) {
  const auto path = distribution_cases();
  if (!path) GTEST_SKIP() << "test_psl.txt of the publicsuffix package not found (apt-get install publicsuffix)";
  std::ifstream in(*path);
  constexpr std::string_view kCall = "checkPublicSuffix(";
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(kCall)) continue;
    std::string_view rest = std::string_view(line).substr(kCall.size());
    const auto domain = take_argument(rest);
    const auto expected = take_argument(rest);
    // A case in a form this reader does not know must not pass unseen.
    ASSERT_TRUE(domain && expected && rest == ");") << line;
    ++cases;
    EXPECT_EQ(list().registrable_domain(domain->value_or("")), *expected) << line;
  }
  EXPECT_GT(cases, 0) << *path;
}

// A list read from its rules' text answers from those rules alone, and
// keeps the text it was read from.
TEST(PublicSuffixList, ReadsTheRulesOfAFile) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "public-suffix-file";
  std::filesystem::create_directories(dir);
  const auto path = (dir / "list.dat").string();
  const std::string rules = "// a small list\nexample\n*.wild\n!keep.wild\n";
  std::ofstream(path, std::ios::binary) << rules;
  const auto list = PublicSuffixList::load_file(path);
  ASSERT_TRUE(list) << list.error().message;
  EXPECT_EQ(list->text(), rules);
  struct Case {
    const char* host;
    std::optional<std::string> registrable;
  };
  for (const Case& c : std::vector<Case>{
           {"b.a.example", "a.example"},
           {"x.y.wild", "x.y.wild"},        // "*.wild": "y.wild" is a suffix
           {"z.keep.wild", "keep.wild"},    // the exception lifts it
           {"www.example.co.uk", "co.uk"},  // no "co.uk" rule in this list
           {"example", std::nullopt},
       })
    EXPECT_EQ(list->registrable_domain(c.host), c.registrable) << c.host;
  EXPECT_FALSE(PublicSuffixList::load_file((dir / "missing.dat").string()));
  std::ofstream(dir / "empty.dat");
  EXPECT_FALSE(PublicSuffixList::load_file((dir / "empty.dat").string()));
}

// The shared list is the system's current one, read from its text.
TEST(PublicSuffixList, TheSharedListIsTheSystemsText) {
  ASSERT_FALSE(list().text().empty()) << "the system's public-suffix list file is not readable";
  EXPECT_NE(list().text().find("co.uk"), std::string_view::npos);
}

}  // namespace
}  // namespace orvel::omnibox
