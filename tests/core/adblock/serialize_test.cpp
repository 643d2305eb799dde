#include <gtest/gtest.h>

#include "core/adblock/engine.h"

namespace orvel::adblock {
namespace {

constexpr const char* kRules =
    "||ads.net^\n"
    "||track.org^$third-party,domain=example.com|~safe.example.com\n"
    "@@||ads.net/ok/\n"
    "/banner/*/img^$image\n"
    "/\\/[0-9]{4}\\/pixel\\.gif/\n"
    "||imp.net^$important\n"
    "@@||site.org^$generichide\n"
    "##.ad\n"
    "example.com##.local\n"
    "example.com#@#.ad\n";

std::string_view view(const std::vector<unsigned char>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

char verdict(const Engine& engine, std::string_view url, std::string_view source) {
  Request request;
  if (!request.assign(url, source, kTypeImage, kMethodGet)) return '?';
  NetworkCheck c = engine.check(request);
  return c.matched ? 'b' : (c.exception ? 'x' : '.');
}

Engine built() {
  FilterSet set;
  set.add_list(kRules);
  return Engine::build(set);
}

TEST(EngineSerialisation, RoundTripGivesTheSameAnswers) {
  Engine original = built();
  std::vector<unsigned char> bytes = original.serialize();
  auto loaded = Engine::deserialize(view(bytes));
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  EXPECT_EQ(loaded->serialize(), bytes);
  EXPECT_EQ(loaded->network_rule_count(), original.network_rule_count());
  const char* page = "https://www.example.com/";
  for (const char* url :
       {"https://ads.net/x", "https://ads.net/ok/x", "https://track.org/p", "https://a.b/banner/1/img",
        "https://a.b/2024/pixel.gif", "https://imp.net/", "https://clean.org/"}) {
    EXPECT_EQ(verdict(*loaded, url, page), verdict(original, url, page)) << url;
  }
  EXPECT_EQ(loaded->page_cosmetics(page).hide, original.page_cosmetics(page).hide);
  EXPECT_EQ(loaded->page_cosmetics("https://site.org/").generichide, true);

  FilterSet empty;
  auto none = Engine::deserialize(view(Engine::build(empty).serialize()));
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(verdict(*none, "https://ads.net/x", page), '.');
}

TEST(EngineSerialisation, DamagedTruncatedAndForeignBytesAreRefused) {
  std::vector<unsigned char> bytes = built().serialize();
  for (size_t at :
       {size_t{0}, size_t{8}, size_t{12}, size_t{16}, size_t{24}, size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<unsigned char> flipped = bytes;
    flipped[at] ^= 0x20;
    EXPECT_FALSE(Engine::deserialize(view(flipped)).ok()) << "flipped byte " << at;
  }
  for (size_t keep : {size_t{0}, size_t{7}, size_t{31}, size_t{32}, bytes.size() - 1}) {
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(keep));
    EXPECT_FALSE(Engine::deserialize(view(cut)).ok()) << "kept " << keep;
  }
  std::vector<unsigned char> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(Engine::deserialize(view(longer)).ok());
  EXPECT_FALSE(Engine::deserialize("[Adblock Plus 2.0]\n||ads.net^\n").ok());

  // Another version of the format: the version field is checked before anything else.
  std::vector<unsigned char> other = bytes;
  other[8] += 1;
  auto refused = Engine::deserialize(view(other));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), "filter engine from another version");
}

}  // namespace
}  // namespace orvel::adblock
