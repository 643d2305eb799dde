/*
 * Checks that an engine written to bytes and loaded again answers as the one it came from, and
 * that bytes it cannot vouch for are refused. The tests build an engine from filter text,
 * serialise it, change the bytes or leave them alone, and hand them to `Engine::deserialize`.
 * Loaded engines are then asked about requests and page cosmetics, mostly side by side with the
 * original. Tests that alter the body must recompute the checksum if they want to reach the checks
 * behind it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/adblock/engine.h"
#include "core/adblock/hash.h"
#include "support/files.h"
#include "support/gzip.h"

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

// Borrows the vector's storage, so the vector must outlive each use of the view.
std::string_view view(const std::vector<unsigned char>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A match outranks an exception: 'x' appears only when nothing matched. '?' means the address was
// refused before any rule was consulted, which keeps it apart from '.', a request that no rule
// touched.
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
  // Serialising again must give identical bytes, which also catches lost state that none of the
  // queries below would touch.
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
  // The serialised bytes are a temporary that is gone after this statement, yet `none` is queried
  // below, so a loaded engine must not depend on them.
  auto none = Engine::deserialize(view(Engine::build(empty).serialize()));
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(verdict(*none, "https://ads.net/x", page), '.');
}

TEST(EngineSerialisation, DamagedTruncatedAndForeignBytesAreRefused) {
  std::vector<unsigned char> bytes = built().serialize();
  // Offsets below 32 fall in the header, the others in the part the checksum covers.
  for (size_t at :
       {size_t{0}, size_t{8}, size_t{12}, size_t{16}, size_t{24}, size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<unsigned char> flipped = bytes;
    flipped[at] ^= 0x20;
    EXPECT_FALSE(Engine::deserialize(view(flipped)).ok()) << "flipped byte " << at;
  }
  // 31 stops one byte short of a whole header, 32 leaves a header with no body, and the last case
  // loses a single byte.
  for (size_t keep : {size_t{0}, size_t{7}, size_t{31}, size_t{32}, bytes.size() - 1}) {
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(keep));
    EXPECT_FALSE(Engine::deserialize(view(cut)).ok()) << "kept " << keep;
  }
  // Surplus bytes count as damage too: the length has to agree exactly.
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

// Bytes whose checksum holds, so that loading gets past it to the checks
// of the arrays themselves.
void seal(std::vector<unsigned char>& bytes) {
  // The sum covers everything from byte 32 on and is stored in bytes 24 to 31. Call this after the
  // last change to the body, and only with at least 32 bytes, or the subtraction wraps.
  uint64_t sum = checksum64(bytes.data() + 32, bytes.size() - 32);
  std::memcpy(bytes.data() + 24, &sum, sizeof sum);
}

TEST(EngineSerialisation, DamagedArraysUnderAGoodChecksumAreRefusedOrAnsweredSafely) {
  // Enough keys of every table that queries reach all its slots' runs,
  // the last slot's included.
  std::string rules = kRules;
  std::vector<std::string> urls, pages, classes;
  for (int i = 0; i < 48; ++i) {
    std::string n = std::to_string(i);
    rules +=
        "||h" + n + ".net^$script\n/tok" + n + "/x$image\n.c" + n + "\n##.k" + n + "\ns" + n + ".org##.l" + n + "\n";
    // For i = 7 this address carries both the host of "||h7.net^" and the text of "/tok7/x", so
    // one query exercises both rules' lookups.
    urls.push_back("https://h" + n + ".net/a/tok" + n + "/x");
    pages.push_back("https://s" + n + ".org/");
    classes.push_back("k" + n);
  }
  FilterSet set;
  set.add_list(rules);
  const std::vector<unsigned char> bytes = Engine::build(set).serialize();
  size_t refused = 0;
  for (size_t at = 32; at + 4 <= bytes.size(); at += 4) {
    // The two extremes of a 32-bit word push any offset or count stored there as far out of place
    // as it can go.
    for (uint32_t value : {0xffffffffu, 0x00000000u}) {
      std::vector<unsigned char> damaged = bytes;
      std::memcpy(damaged.data() + at, &value, sizeof value);
      // A word that already held this value leaves the engine undamaged, so it would load and
      // prove nothing.
      if (damaged == bytes) continue;
      seal(damaged);
      auto loaded = Engine::deserialize(view(damaged));
      if (!loaded.ok()) {
        ++refused;
        continue;
      }
      // Whatever a damaged engine answers, it reads nothing outside its arrays.
      for (const std::string& url : urls) verdict(*loaded, url, "https://www.example.com/");
      for (const std::string& page : pages) loaded->page_cosmetics(page);
      loaded->class_id_selectors(classes, classes, {});
    }
  }
  // Guards against a loader that accepts every damaged array.
  EXPECT_GT(refused, 0u);
}

TEST(EngineSerialisation, EngineOfAnEarlierFormatIsRefused) {
  // The built-in rules as the previous release's engine stored them.
  std::string earlier =
      testing::read_bytes(std::filesystem::path(ORVEL_SOURCE_DIR) / "tests/fixtures/filters/engine-format-4.dat");
  // An unread or empty fixture would be refused as well; this makes sure there is more than a
  // header to judge.
  ASSERT_GT(earlier.size(), 32u);
  auto refused = Engine::deserialize(earlier);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), "filter engine from another version");
}

// EasyList and EasyPrivacy: the serialised engine stays within its size,
// and the loaded engine answers the shared workload as the built one does.
TEST(EngineSerialisation, RealListsStaySmallAndLoadToTheSameAnswers) {
  const std::string lists = "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/";
  std::string text;
  for (const char* name : {"easylist.txt", "easyprivacy.txt"}) {
    std::ifstream f(lists + name, std::ios::binary);
    if (!f) GTEST_SKIP() << "lists not installed";
    // The added newline keeps one list's last rule from joining the next list's first line.
    text += std::string(std::istreambuf_iterator<char>(f), {}) + "\n";
  }
  std::string requests = testing::read_gzip(std::string(ORVEL_SHARED_DIR) + "/bench-data/requests.jsonl.gz");
  if (requests.empty()) GTEST_SKIP() << "workload not installed";
  FilterSet set;
  set.add_list(text);
  Engine original = Engine::build(set);
  std::vector<unsigned char> bytes = original.serialize();
  EXPECT_LE(bytes.size(), 4.1 * 1048576);
  auto loaded = Engine::deserialize(view(bytes));
  ASSERT_TRUE(loaded.ok()) << loaded.message();
  EXPECT_EQ(loaded->serialize(), bytes);

  std::istringstream lines(requests);
  std::string line;
  size_t checked = 0, blocked = 0;
  Request request;
  while (std::getline(lines, line)) {
    // With exceptions off, a malformed line yields a discarded value and is skipped.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    uint16_t type = request_type_from_name(j.value("type", "other"));
    // An unrecognised type name gives 0 and is checked as kTypeOther.
    if (!request.assign(j.value("url", ""), j.value("sourceUrl", ""), type ? type : uint16_t{kTypeOther}, kMethodGet))
      continue;
    NetworkCheck a = original.check(request), b = loaded->check(request);
    ASSERT_EQ(std::tie(a.matched, a.filter, a.exception, a.important, a.redirect),
              std::tie(b.matched, b.filter, b.exception, b.important, b.redirect))
        << j.value("url", "");
    ++checked;
    blocked += a.matched;
    // Cosmetics are only sampled: a document that is the 150th request checked is compared, the
    // 151st is not.
    if (type == kTypeDocument && checked % 50 == 0) {
      std::string url = j.value("url", "");
      EXPECT_EQ(loaded->page_cosmetics(url).hide, original.page_cosmetics(url).hide) << url;
    }
  }
  // Floors on both counts, so that a workload that is mostly skipped or never blocked cannot pass
  // by agreeing on nothing.
  EXPECT_GT(checked, 100000u);
  EXPECT_GT(blocked, 10000u);
}

}  // namespace
}  // namespace orvel::adblock
