/*
 * Checks how filter engines are built from built-in rules plus downloaded lists, and when a stored
 * engine may be used again. A reference hash, proven on known outputs first, computes the keys
 * that filter_cache_key must return. The fixture tests run load_or_build_engine on a temporary
 * folder and judge it by the rule count, the files engine.dat and engine.key, and the captured
 * warnings. A count of 0 for a seed that has rules means the engine came from the cache, so a test
 * that wants a build must first make the key or the data unusable.
 */
#include "core/filters/engine_cache.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/adblock/filter.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::filters {
namespace {

namespace fs = std::filesystem;
using Ids = std::vector<std::string>;

// An independent SipHash with variable rounds, checked against the
// published SipHash-2-4 vector before it judges the 1-3 key.
uint64_t rotl(uint64_t x, int b) {
  // Needs b between 1 and 63: with 0 the right shift would be by 64, which is undefined for a
  // 64-bit value.
  return (x << b) | (x >> (64 - b));
}

// Mixes the input in 8-byte little-endian blocks into four state words, c_rounds for each block
// and d_rounds at the end, then folds the words together by xor. The additions rely on unsigned
// wrap-around.
uint64_t reference_siphash(std::string_view in, uint64_t k0, uint64_t k1, int c_rounds, int d_rounds) {
  uint64_t v0 = k0 ^ 0x736f6d6570736575ull, v1 = k1 ^ 0x646f72616e646f6dull;
  uint64_t v2 = k0 ^ 0x6c7967656e657261ull, v3 = k1 ^ 0x7465646279746573ull;
  auto round = [&] {
    // The comma operators run left to right, so each step sees the result of the one before;
    // reordering them changes the hash.
    v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
    v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
  };
  auto block = [&](uint64_t m) {
    v3 ^= m;
    for (int i = 0; i < c_rounds; ++i) round();
    v0 ^= m;
  };
  // Rounds down to full blocks: the 33-byte key input below gives 32, so four blocks and one byte
  // left for the final word.
  size_t whole = in.size() / 8 * 8;
  for (size_t at = 0; at < whole; at += 8) {
    uint64_t m = 0;
    // The cast to unsigned char comes first because a signed char such as 0xff would widen with
    // all its upper bits set and spoil the bytes already placed.
    for (int i = 0; i < 8; ++i) m |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    block(m);
  }
  // The top byte holds the length modulo 256, and at most seven leftover bytes fill the 56 bits
  // below it, so they can't overlap. Empty input still hashes this one block.
  uint64_t last = static_cast<uint64_t>(in.size()) << 56;
  for (size_t i = whole; i < in.size(); ++i)
    last |= static_cast<uint64_t>(static_cast<unsigned char>(in[i])) << (8 * (i - whole));
  block(last);
  v2 ^= 0xff;
  for (int i = 0; i < d_rounds; ++i) round();
  return v0 ^ v1 ^ v2 ^ v3;
}

// Pads with leading zeros to 16 digits, the fixed length of a key; the 17th char is the
// terminator.
std::string hex16(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Appends byte by byte, so zero bytes stay in the string instead of ending it.
std::string bytes_of(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The two line counts, 62 and 30, are the base of the totals further down: 62 with ads alone, 92
// with both switches on.
TEST(BuiltinRules, SizesAndRuleLines) {
  EXPECT_EQ(kBuiltinEssentials.size(), 1319u);
  EXPECT_EQ(kBuiltinCookieBanners.size(), 680u);
  EXPECT_EQ(rule_line_count(kBuiltinEssentials), 62u);
  EXPECT_EQ(rule_line_count(kBuiltinCookieBanners), 30u);
  EXPECT_TRUE(kBuiltinEssentials.ends_with("##[data-ad-slot]\n"));
  EXPECT_TRUE(kBuiltinCookieBanners.ends_with("###moove_gdpr_cookie_info_bar\n"));
}

TEST(BuiltinRules, RuleLineCount) {
  struct Case {
    std::string_view text;
    uint64_t expected;
  };
  // Leading blanks are ignored before a line is judged, so the indented comment and the tabbed
  // header in the fourth case don't count, while its last line counts without a line end. A
  // cosmetic rule starting with ## is a rule, not a comment.
  const Case cases[] = {
      {"", 0},
      {"[Adblock Plus 2.0]\n! Title: x\n\n   \n", 0},
      {"   ||ads.example^\r\n##.ad\r\n", 2},
      {"  ! indented comment\n\t[header]\n||a.example^", 1},
      {"a\n\nb\n", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(rule_line_count(c.text), c.expected) << c.text;
}

TEST(FilterCacheKey, ReproducesTheWorkedExample) {
  // The reference itself against the published SipHash-2-4 vector.
  std::string fifteen;
  // Fifteen bytes make one full block and seven leftover bytes, the longest tail possible, while
  // the empty input covers the path with no full block.
  for (int i = 0; i < 15; ++i) fifteen.push_back(static_cast<char>(i));
  EXPECT_EQ(reference_siphash("", 0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull, 2, 4), 0x726fdb47dd0e0e31ull);
  EXPECT_EQ(reference_siphash(fifteen, 0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull, 2, 4), 0xa129ca6149be45e5ull);

  // These 31 bytes follow the two switch bytes, 33 in all. With an empty folder and no lists they
  // are the same for both seeds, so the two keys differ only through the switches.
  const std::string tail = bytes_of({0,    0, 0, 0, 0, 0, 0, 0,    0x30, 0x2e, 0x31, 0x2e, 0x32, 0x39, 0xff, 0x27,
                                     0x05, 0, 0, 0, 0, 0, 0, 0xa8, 0x02, 0,    0,    0,    0,    0,    0});
  testing::TempDir dir;
  std::string on = bytes_of({1, 1}) + tail;
  std::string off = bytes_of({0, 0}) + tail;
  ASSERT_EQ(on.size(), 33u);
  EXPECT_EQ(filter_cache_key(dir.path(), FilterSeed{{}, true, true}), hex16(reference_siphash(on, 0, 0, 1, 3)));
  EXPECT_EQ(filter_cache_key(dir.path(), FilterSeed{{}, false, false}), hex16(reference_siphash(off, 0, 0, 1, 3)));
}

TEST(FilterCacheKey, FollowsWhatTheEngineIsBuiltFrom) {
  testing::TempDir dir;
  testing::write_bytes(dir / "easylist.txt", "||a.example^\n");
  const FilterSeed seed{{"easylist"}, true, true};
  const std::string key = filter_cache_key(dir.path(), seed);
  EXPECT_EQ(key.size(), 16u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The key must be repeatable while nothing changes, or a stored engine would never be found
  // again.
  EXPECT_EQ(filter_cache_key(dir.path(), seed), key);

  // Enabling a list that has no file yet still changes the key.
  EXPECT_NE(filter_cache_key(dir.path(), FilterSeed{{"easylist", "easyprivacy"}, true, true}), key);
  // Each switch counts.
  EXPECT_NE(filter_cache_key(dir.path(), FilterSeed{{"easylist"}, true, false}), key);

  // The same content with a new modification time is another key.
  fs::last_write_time(dir / "easylist.txt", fs::last_write_time(dir / "easylist.txt") - std::chrono::seconds(5));
  const std::string touched = filter_cache_key(dir.path(), seed);
  EXPECT_NE(touched, key);

  // A list whose kind is switched off is not examined.
  const FilterSeed ads_off{{"easylist"}, false, true};
  // Taken after the time change above, so the rewrite that follows is the only difference between
  // the two keys.
  const std::string before = filter_cache_key(dir.path(), ads_off);
  testing::write_bytes(dir / "easylist.txt", "||changed.example^\n");
  EXPECT_EQ(filter_cache_key(dir.path(), ads_off), before);
}

class LoadOrBuildEngine : public ::testing::Test {
 protected:
  // Asks as a script loaded by another site's page. It uses EXPECT because ASSERT can't be used in
  // a function that returns a value.
  static bool blocks(const adblock::Engine& engine, std::string_view url) {
    adblock::Request request;
    EXPECT_TRUE(request.assign(url, "https://page.example/", adblock::kTypeScript, adblock::kMethodGet));
    return engine.check(request).matched;
  }
  // Warnings pile up over a whole test, so a test with several runs has to compare against a count
  // taken earlier.
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto& r : log_.records())
      if (r.level == log::Level::Warn && r.target == "orvel_browser::core::filters") out.push_back(r.message);
    return out;
  }

  testing::TempDir dir_;
  testing::LogCapture log_;
};

TEST_F(LoadOrBuildEngine, RuleCountsOfTheSwitchesAndLists) {
  // Worth two rules: the header, the comment and the empty line are skipped, the indented network
  // rule is not.
  testing::write_bytes(dir_ / "easylist.txt", "[Adblock Plus 2.0]\n! c\n\n  ||list-ad.example^\n##.list-ad\n");
  testing::write_bytes(dir_ / "easylist-cookie.txt", "##.banner-a\n##.banner-b\n###banner-c\n");
  struct Case {
    const char* name;
    FilterSeed seed;
    uint64_t rules;
    Ids active;
    bool blocks_builtin;
  };
  // Totals add the built-in lines of each switch to those of the active lists: both lists give 62
  // + 30 + 2 + 3 = 97. With cookies only, easylist drops out along with the ads rules, leaving 30
  // + 3 = 33.
  const Case cases[] = {
      {"ads, no list", {{}, true, false}, 62, {}, true},
      {"ads and cookies, no list", {{}, true, true}, 92, {}, true},
      {"enabled list without file", {{"easyprivacy"}, true, true}, 92, {}, true},
      {"both lists", {{"easylist", "easylist-cookie"}, true, true}, 92 + 2 + 3, {"easylist", "easylist-cookie"}, true},
      {"cookies only", {{"easylist", "easylist-cookie"}, false, true}, 30 + 3, {"easylist-cookie"}, false},
      {"both off", {{"easylist", "easylist-cookie"}, false, false}, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a key the stored engine is not loaded, so each case reports the count of a real
    // build. In the first case there is nothing to remove, which is no error.
    fs::remove(dir_ / "engine.key");
    BuiltEngine built = load_or_build_engine(c.seed, dir_.path());
    ASSERT_TRUE(built.engine);
    EXPECT_EQ(built.rules, c.rules);
    EXPECT_EQ(built.active, c.active);
    EXPECT_EQ(blocks(*built.engine, "https://stats.doubleclick.net/x.js"), c.blocks_builtin);
    // With both switches off the caller still gets an engine, one that holds no rules, rather than
    // a null pointer.
    if (c.rules == 0) {
      EXPECT_EQ(built.engine->network_rule_count(), 0u);
      EXPECT_EQ(built.engine->cosmetic_rule_count(), 0u);
    }
  }
  EXPECT_TRUE(warnings().empty());
}

TEST_F(LoadOrBuildEngine, MatchingKeyLoadsTheCacheAndWritesNothing) {
  testing::write_bytes(dir_ / "easylist.txt", "||list-ad.example^\n");
  const FilterSeed seed{{"easylist"}, true, true};
  BuiltEngine first = load_or_build_engine(seed, dir_.path());
  // 62 ads rules, 30 cookie rules and the single line of the list.
  EXPECT_EQ(first.rules, 93u);
  EXPECT_EQ(testing::read_bytes(dir_ / "engine.key"), filter_cache_key(dir_.path(), seed));

  // Files a second run must not touch, dated in the past so a rewrite shows.
  const auto past = fs::last_write_time(dir_ / "engine.dat") - std::chrono::hours(1);
  fs::last_write_time(dir_ / "engine.dat", past);
  fs::last_write_time(dir_ / "engine.key", past);
  const std::string dat = testing::read_bytes(dir_ / "engine.dat");

  BuiltEngine cached = load_or_build_engine(seed, dir_.path());
  // Zero means that nothing was compiled, not that the engine is empty: it still blocks by list
  // and built-in rules below. The active lists are reported on this path too.
  EXPECT_EQ(cached.rules, 0u);
  EXPECT_EQ(cached.active, Ids{"easylist"});
  EXPECT_TRUE(blocks(*cached.engine, "https://list-ad.example/a.js"));
  EXPECT_TRUE(blocks(*cached.engine, "https://doubleclick.net/a.js"));
  EXPECT_EQ(fs::last_write_time(dir_ / "engine.dat"), past);
  EXPECT_EQ(fs::last_write_time(dir_ / "engine.key"), past);
  EXPECT_EQ(testing::read_bytes(dir_ / "engine.dat"), dat);

  // A line end after the stored key still matches.
  testing::write_bytes(dir_ / "engine.key", filter_cache_key(dir_.path(), seed) + "\n");
  EXPECT_EQ(load_or_build_engine(seed, dir_.path()).rules, 0u);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(LoadOrBuildEngine, StaleOrBrokenCacheIsRebuilt) {
  const FilterSeed seed{{}, true, true};
  const std::string key = filter_cache_key(dir_.path(), seed);
  ASSERT_EQ(load_or_build_engine(seed, dir_.path()).rules, 92u);
  const std::string good = testing::read_bytes(dir_ / "engine.dat");

  // A missing or different key and a missing engine.dat are ordinary misses and stay silent. Only
  // an engine.dat that is present under a matching key but can't be used is worth a warning.
  struct Case {
    const char* name;
    std::function<void()> damage;
    bool warned;
  };
  const Case cases[] = {
      {"key removed", [&] { fs::remove(dir_ / "engine.key"); }, false},
      {"key differs by one byte",
       [&] {
         std::string changed = key;
         // Swaps the first digit for another valid hex digit, so the stored key keeps its form and
         // length and differs in value alone.
         changed[0] = key[0] == '0' ? '1' : '0';
         testing::write_bytes(dir_ / "engine.key", changed);
       },
       false},
      {"engine.dat missing", [&] { fs::remove(dir_ / "engine.dat"); }, false},
      {"engine.dat corrupted", [&] { testing::write_bytes(dir_ / "engine.dat", good.substr(0, good.size() / 2)); },
       true},
      {"engine.dat foreign", [&] { testing::write_bytes(dir_ / "engine.dat", "not an engine at all"); }, true},
      // The same rules, stored by a release whose engine laid its arrays out
      // otherwise: under a matching key, only the format tells it apart.
      {"engine.dat of an earlier format",
       [&] {
         // The run before left an engine.dat in place, and copy_file would fail on it without the
         // overwrite option.
         fs::copy_file(fs::path(ORVEL_SOURCE_DIR) / "tests/fixtures/filters/engine-format-4.dat", dir_ / "engine.dat",
                       fs::copy_options::overwrite_existing);
       },
       true},
  };
  // The cases share one folder, so each relies on the previous run having repaired the cache.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t warned_before = warnings().size();
    c.damage();
    BuiltEngine built = load_or_build_engine(seed, dir_.path());
    EXPECT_EQ(built.rules, 92u);
    EXPECT_TRUE(blocks(*built.engine, "https://doubleclick.net/a.js"));
    std::vector<std::string> now = warnings();
    // Stops the test on a mismatch, since now.back() needs at least one entry.
    ASSERT_EQ(now.size(), warned_before + (c.warned ? 1 : 0));
    if (c.warned) {
      EXPECT_EQ(now.back(), "engine cache không hợp lệ, biên dịch lại");
    }
    // Both files are whole again, so the next run loads.
    EXPECT_EQ(testing::read_bytes(dir_ / "engine.key"), key);
    EXPECT_EQ(load_or_build_engine(seed, dir_.path()).rules, 0u);
  }
}

TEST_F(LoadOrBuildEngine, ListThatIsNotUtf8IsSkippedWithAWarning) {
  // One bad line costs the whole list: the valid rule above it doesn't block either. The total is
  // 62 built-in rules plus one from easyprivacy.
  testing::write_bytes(dir_ / "easylist.txt", "||bad-ad.example^\n\xff\xfe\n");
  testing::write_bytes(dir_ / "easyprivacy.txt", "||good-tracker.example^\n");
  BuiltEngine built = load_or_build_engine(FilterSeed{{"easylist", "easyprivacy"}, true, false}, dir_.path());
  EXPECT_EQ(built.active, Ids{"easyprivacy"});
  EXPECT_EQ(built.rules, 63u);
  EXPECT_FALSE(blocks(*built.engine, "https://bad-ad.example/a.js"));
  EXPECT_TRUE(blocks(*built.engine, "https://good-tracker.example/a.js"));
  std::vector<std::string> warned = warnings();
  ASSERT_EQ(warned.size(), 1u);
  EXPECT_TRUE(warned[0].starts_with("bỏ qua danh sách lọc easylist: ")) << warned[0];
}

TEST(BuildBuiltinEngine, HoldsTheRulesOfTheSwitches) {
  auto check = [](const adblock::Engine& engine, std::string_view url) {
    adblock::Request request;
    EXPECT_TRUE(request.assign(url, "https://page.example/", adblock::kTypeImage, adblock::kMethodGet));
    return engine.check(request).matched;
  };
  struct Case {
    FilterSeed seed;
    bool network;
    bool cookie_hidden;
  };
  const Case cases[] = {
      {{{}, true, true}, true, true},
      {{{}, true, false}, true, false},
      {{{}, false, true}, false, true},
      {{{}, false, false}, false, false},
  };
  for (const Case& c : cases) {
    auto engine = build_builtin_engine(c.seed);
    ASSERT_TRUE(engine);
    EXPECT_EQ(check(*engine, "https://www.facebook.com/tr?id=1"), c.network);
    EXPECT_EQ(check(*engine, "https://connect.facebook.net/en_US/fbevents.js"), c.network);
    // The class comes back with a dot and the id with a hash sign. The comparison includes order,
    // with the id selector first although the class is passed first.
    std::vector<std::string> hidden = engine->class_id_selectors({"cc-window"}, {"didomi-host"}, {});
    EXPECT_EQ(hidden,
              c.cookie_hidden ? (std::vector<std::string>{"#didomi-host", ".cc-window"}) : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace orvel::filters
