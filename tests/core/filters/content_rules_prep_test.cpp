/*
 * Checks which rules are handed to WebKit, and when a key alone is enough. prepare_content_rules
 * takes the enabled lists and the profile folder and returns a cache key, plus the rules as JSON
 * unless a marker file shows that this key was compiled before. start_content_rules makes the
 * quicker choice at a start, between a compiled set and the built-in rules. The tests write lists
 * and markers into a temporary folder and compare the JSON with what the adblock functions give
 * directly.
 */
#include "core/filters/content_rules_prep.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/adblock/content_rules.h"
#include "core/filters/engine_cache.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel::filters {
namespace {

// The expected text goes through the same steps as the real one, so it follows along when the
// built-in rules change. The counts of 52 written out below do not and need adjusting by hand.
RuleChunks essentials_json() {
  adblock::FilterSet set(true);
  set.add_list(kBuiltinEssentials);
  return {adblock::content_rules_json(
      adblock::select_content_rules(adblock::split_content_rules(adblock::convert_to_content_rules(set)), 140'000))};
}

TEST(PrepareContentRules, NothingWhenAdBlockingIsOff) {
  testing::TempDir dir;
  // The list is on disk and enabled, so the switched-off second field alone keeps key and rules
  // away.
  testing::write_bytes(dir / "easylist.txt", "||ad.example^\n");
  ContentRulesPayload payload = prepare_content_rules(FilterSeed{{"easylist"}, false, true}, dir.path());
  EXPECT_FALSE(payload.key);
  EXPECT_FALSE(payload.json);
}

TEST(PrepareContentRules, BuiltinRulesAloneWithoutAnAdList) {
  testing::TempDir dir;
  // Cookie lists only hide elements: their network rules never reach WebKit.
  testing::write_bytes(dir / "easylist-cookie.txt", "||cookie-net.example^\n##.cookie-x\n");
  testing::LogCapture log;
  // easylist is enabled but has no file here. It is skipped without an error, and the built-in
  // rules still come.
  const FilterSeed seed{{"easylist-cookie", "easylist"}, true, true};
  ContentRulesPayload payload = prepare_content_rules(seed, dir.path());
  ASSERT_TRUE(payload.key);
  ASSERT_TRUE(payload.json);
  EXPECT_EQ(*payload.key, filter_cache_key(dir.path(), seed));
  EXPECT_EQ(*payload.json, essentials_json());
  EXPECT_EQ(payload.json->front().find("cookie-net"), std::string::npos);

  // Only blocking rules: element hiding and upgrades are the browser's own.
  nlohmann::json rules = nlohmann::json::parse(payload.json->front());
  ASSERT_EQ(rules.size(), 52u);
  for (const auto& rule : rules) {
    EXPECT_EQ(rule["action"]["type"], "block");
    EXPECT_FALSE(rule["action"].contains("selector"));
  }
  bool logged = false;
  for (const auto& r : log.records())
    logged |= r.level == log::Level::Info && r.target == "orvel_browser::win::app" &&
              r.message == "bộ luật chặn cho WebKit: 52 luật";
  EXPECT_TRUE(logged);
}

TEST(PrepareContentRules, ListRulesFollowTheBuiltinsAndExceptionsComeLast) {
  testing::TempDir dir;
  testing::write_bytes(dir / "easylist.txt", "@@||fine.ad.example^\n||ad.example^\n##.ad\n");
  testing::write_bytes(dir / "ublock.txt", "||ub.example^\n");
  testing::write_bytes(dir / "easyprivacy.txt", "||not-enabled.example^\n");
  ContentRulesPayload payload = prepare_content_rules(FilterSeed{{"easylist", "ublock"}, true, false}, dir.path());
  ASSERT_TRUE(payload.json);
  ASSERT_EQ(payload.json->size(), 1u);
  nlohmann::json rules = nlohmann::json::parse(payload.json->front());
  // The hiding line "##.ad" gives no rule, which leaves three from the two lists. The list that is
  // on disk but not enabled adds none.
  ASSERT_EQ(rules.size(), 52u + 3u);
  EXPECT_NE(rules[52]["trigger"]["url-filter"].get<std::string>().find("ad"), std::string::npos);
  EXPECT_NE(rules[53]["trigger"]["url-filter"].get<std::string>().find("ub"), std::string::npos);
  // The exception stands first in its file but must come last here, as ignore-previous-rules only
  // cancels rules before it.
  EXPECT_EQ(rules[54]["action"]["type"], "ignore-previous-rules");
  EXPECT_EQ(payload.json->front().find("not-enabled"), std::string::npos);
}

TEST(PrepareContentRules, MarkerMeansLookUpOnly) {
  testing::TempDir dir;
  const FilterSeed seed{{}, true, true};
  const std::string key = filter_cache_key(dir.path(), seed);
  EXPECT_EQ(rule_list_marker_path(dir.path(), key), dir / "webkit" / (key + ".ok"));
  // An empty file is enough: its name carries the key and its presence says that the set is
  // compiled. The key is still returned so that the stored set can be looked up.
  testing::write_bytes(rule_list_marker_path(dir.path(), key), "");
  ContentRulesPayload payload = prepare_content_rules(seed, dir.path());
  EXPECT_EQ(payload.key, key);
  EXPECT_FALSE(payload.json);

  // A marker of another key does not count.
  ContentRulesPayload other = prepare_content_rules(FilterSeed{{}, true, false}, dir.path());
  EXPECT_TRUE(other.json);
}

// What a start puts in force before its filter run: the current lists'
// compiled set when the store holds it, else the built-in rules, compiled
// once under a key of their own and looked up from then on.
TEST(StartContentRules, TheStoredSetElseTheBuiltinRulesCompiledOnce) {
  testing::TempDir dir;
  testing::write_bytes(dir / "easylist.txt", "||ad.example^\n");
  const FilterSeed seed{{"easylist"}, true, true};
  EXPECT_FALSE(start_content_rules(FilterSeed{{"easylist"}, false, true}, dir.path()).key);

  // Lists present but never compiled: the built-in rules, not the lists'.
  ContentRulesPayload first = start_content_rules(seed, dir.path());
  ASSERT_TRUE(first.key);
  // The prefix keeps this key apart from that of the lists. Otherwise a marker for the built-in
  // rules would pass for one of the full set.
  EXPECT_TRUE(first.key->starts_with(kBuiltinRulesKeyPrefix)) << *first.key;
  EXPECT_EQ(first.json, essentials_json());
  EXPECT_EQ(first.json->front().find("example"), std::string::npos);

  // The test writes the marker itself, in place of a finished compile.
  testing::write_bytes(rule_list_marker_path(dir.path(), *first.key), "");
  ContentRulesPayload again = start_content_rules(seed, dir.path());
  EXPECT_EQ(again.key, first.key);
  EXPECT_FALSE(again.json);

  // Once the lists' set is compiled, a start looks that one up.
  const std::string key = filter_cache_key(dir.path(), seed);
  testing::write_bytes(rule_list_marker_path(dir.path(), key), "");
  ContentRulesPayload stored = start_content_rules(seed, dir.path());
  EXPECT_EQ(stored.key, key);
  EXPECT_FALSE(stored.json);
}

TEST(PrepareContentRules, ExceptionsAreNeverDroppedByTheCap) {
  testing::TempDir dir;
  std::string list;
  // The exceptions alone fill the whole limit, so it is the 52 built-in blocking rules that have
  // to give way. A lost exception would block something a list explicitly allows.
  for (size_t i = 0; i < kMaxContentRules; ++i) list += "@@||e" + std::to_string(i) + ".example^\n";
  testing::write_bytes(dir / "easylist.txt", list);
  ContentRulesPayload payload = prepare_content_rules(FilterSeed{{"easylist"}, true, true}, dir.path());
  ASSERT_TRUE(payload.json);
  ASSERT_EQ(payload.json->size(), 1u);
  nlohmann::json rules = nlohmann::json::parse(payload.json->front());
  ASSERT_EQ(rules.size(), kMaxContentRules);
  for (const auto& rule : rules) ASSERT_EQ(rule["action"]["type"], "ignore-previous-rules");
}

// A set too long for one list the engine reads at once: lists of a chunk
// of blocking rules each, in the set's order, each ending with every
// exception of the set.
TEST(PrepareContentRules, ALongSetComesAsListsEachEndingWithEveryException) {
  testing::TempDir dir;
  std::string list = "@@||fine.b7.example^\n";
  // With the 52 built-in rules this makes two full chunks and a rest of 57. The exceptions sit at
  // both ends of the file, so neither is near all the rules it has to follow.
  for (size_t i = 0; i < 2 * kContentRulesChunk + 5; ++i) list += "||b" + std::to_string(i) + ".example^\n";
  list += "@@||fine.b20003.example^\n";
  testing::write_bytes(dir / "easylist.txt", list);
  ContentRulesPayload payload = prepare_content_rules(FilterSeed{{"easylist"}, true, true}, dir.path());
  ASSERT_TRUE(payload.json);

  adblock::FilterSet set(true);
  set.add_list(kBuiltinEssentials);
  set.add_list(list);
  const nlohmann::json whole = nlohmann::json::parse(adblock::content_rules_json(
      adblock::select_content_rules(adblock::split_content_rules(adblock::convert_to_content_rules(set)), 140'000)));
  const size_t blocking = whole.size() - 2;
  ASSERT_EQ(blocking, 52 + 2 * kContentRulesChunk + 5);
  ASSERT_EQ(payload.json->size(), 3u);
  for (size_t part = 0; part < payload.json->size(); ++part) {
    SCOPED_TRACE(part);
    const size_t from = part * kContentRulesChunk, to = std::min(from + kContentRulesChunk, blocking);
    nlohmann::json expected = nlohmann::json::array();
    for (size_t i = from; i < to; ++i) expected.push_back(whole[i]);
    // Both exceptions are repeated in every list, because ignore-previous-rules does not reach
    // into another list.
    expected.push_back(whole[blocking]);
    expected.push_back(whole[blocking + 1]);
    EXPECT_EQ(nlohmann::json::parse((*payload.json)[part]), expected);
  }
}

TEST(PrepareContentRules, TheIdsAndMarkerOfASetsLists) {
  // The first list keeps the bare key, and numbering starts with the second. A count of 0 is
  // treated as one list.
  EXPECT_EQ(rule_list_ids("k", 1), std::vector<std::string>{"k"});
  EXPECT_EQ(rule_list_ids("k", 3), (std::vector<std::string>{"k", "k-1", "k-2"}));
  EXPECT_EQ(rule_list_ids("k", 0), std::vector<std::string>{"k"});
  struct Case {
    std::string text;
    size_t count;
  };
  // A marker written before sets came in lists is empty: one list.
  const Case cases[] = {
      {"", 1}, {std::string(1, '\0'), 1}, {"1", 1}, {"3", 3}, {"12", 12}, {"0", 1}, {"x", 1}, {"3x", 1}, {"-2", 1}};
  // Text that is not entirely a positive number counts as one list, so "3x" is not read as 3.
  for (const Case& c : cases) EXPECT_EQ(rule_list_count(c.text), c.count) << c.text;
  // The text written into a marker must be read back as the same count, or a later start would
  // look up too few or too many lists.
  EXPECT_EQ(rule_list_count(rule_list_marker_text(7)), 7u);
}

}  // namespace
}  // namespace orvel::filters
