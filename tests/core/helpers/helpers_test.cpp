/*
 * Checks small lookup and text helpers: cutting UTF-8 text by characters, and finding a record by
 * host or extension id in vectors of differing element types. Both lookups compare keys byte for
 * byte, so callers must normalise them beforehand.
 */
#include "core/helpers/helpers.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace orvel {
namespace {

TEST(TakeChars, CountsCharactersNotBytes) {
  struct Case {
    std::string text;
    std::size_t n;
    std::string taken;
  };
  // The emoji takes four bytes but counts once, so two characters of "a😀b" are "a😀". A count
  // beyond the text returns it whole.
  const Case cases[] = {
      {"Trường Sơn Đông", 5, "Trườn"},  // 10 Vietnamese letters, several bytes each
      {"Hà Nội", 0, ""},
      {"Hà Nội", 6, "Hà Nội"},
      {"Hà Nội", 100, "Hà Nội"},
      {"", 3, ""},
      {"a😀b", 2, "a😀"},
  };
  for (const auto& c : cases) EXPECT_EQ(take_chars(c.text, c.n), c.taken) << c.text << " " << c.n;
}

struct Limit {
  std::string host;
  int minutes;
};

struct Extension {
  std::string id;
  bool enabled;
};

TEST(FindHostEntry, FirstRecordWithTheSameHostByteForByte) {
  std::vector<Limit> limits{{"youtube.com", 30}, {"facebook.com", 10}, {"youtube.com", 60}};
  EXPECT_EQ(find_host_entry(limits, "youtube.com")->minutes, 30);
  // The result points into the caller's vector rather than at a copy, so it is valid only as long
  // as that element stays in place.
  EXPECT_EQ(find_host_entry(limits, "facebook.com"), &limits[1]);
  EXPECT_EQ(find_host_entry(limits, "YouTube.com"), nullptr);
  EXPECT_EQ(find_host_entry(limits, "www.youtube.com"), nullptr);

  // Pairs are searched by their first element, where the structs above are searched by their host
  // member.
  std::vector<std::pair<std::string, long>> usage{{"vnexpress.net", 5000}};
  EXPECT_EQ(find_host_entry(usage, "vnexpress.net")->second, 5000);
  EXPECT_EQ(find_host_entry(std::vector<std::tuple<std::string, int>>{}, "a"), nullptr);
}

TEST(ExtensionInstalled, LooksForTheExactId) {
  std::vector<Extension> installed{{"cjpalhdlnbpafiamejdnhcphjbkeiagm", true}};
  EXPECT_TRUE(extension_installed(installed, "cjpalhdlnbpafiamejdnhcphjbkeiagm"));
  EXPECT_FALSE(extension_installed(installed, "CJPALHDLNBPAFIAMEJDNHCPHJBKEIAGM"));
  EXPECT_FALSE(extension_installed(std::vector<Extension>{}, "a"));
  EXPECT_TRUE(extension_installed(std::vector<std::pair<std::string, int>>{{"x", 1}}, "x"));
}

}  // namespace
}  // namespace orvel
