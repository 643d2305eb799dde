/*
 * Filter rules are turned into WebKit content-blocker rules, and the result is checked as the
 * exact JSON of single rules, as capped and chunked lists, and as the whole output for real filter
 * lists. Text goes through a FilterSet into convert_to_content_rules; split_content_rules parts
 * blocking rules from exceptions, and select_content_rules or content_rules_json_chunks joins them
 * again. Order matters throughout, since an "ignore-previous-rules" rule lifts only what stands
 * before it in its list. The last test needs installed lists and is skipped without them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "core/adblock/content_rules.h"

namespace orvel::adblock {
namespace {

std::vector<ContentRule> convert(std::string_view text) {
  // A set built with true keeps the texts of its network rules, which a default set does not.
  FilterSet set(true);
  set.add_list(text);
  return convert_to_content_rules(set);
}

std::string json_of(std::string_view text) {
  return content_rules_json(convert(text));
}

TEST(ContentRules, ConvertsRulesToWebKitTerms) {
  struct Case {
    const char* rule;
    const char* json;  // empty: the rule cannot be said in WebKit's terms and is left out
  };
  const Case cases[] = {
      {"||ads.net^",
       R"([{"action":{"type":"block"},"trigger":{"url-filter":"^[a-z][a-z0-9.+-]*://([a-z0-9_-]+\\.)*ads\\.net[/:]"}}])"},
      {"@@||ads.net/ok/$script,image,third-party",
       R"([{"action":{"type":"ignore-previous-rules"},"trigger":{"url-filter":"^[a-z][a-z0-9.+-]*://([a-z0-9_-]+\\.)*ads\\.net/ok/","resource-type":["image","script"],"load-type":["third-party"]}}])"},
      {"/banner/*/img^$domain=a.com|b.org,1p",
       R"([{"action":{"type":"block"},"trigger":{"url-filter":"/banner/.*/img","if-domain":["*a.com","*b.org"],"load-type":["first-party"]}}])"},
      {"|https://x.org/a?b=1|$match-case,domain=~c.com",
       R"([{"action":{"type":"block"},"trigger":{"url-filter":"^https://x\\.org/a\\?b=1$","url-filter-is-case-sensitive":true,"unless-domain":["*c.com"]}}])"},
      {"&ad^x=$xhr,ping,popup",
       R"([{"action":{"type":"block"},"trigger":{"url-filter":"&ad[/:?=&]x=","resource-type":["raw","popup"]}}])"},
      {"/\\/ads\\/[a-z]+\\.js$/", R"([{"action":{"type":"block"},"trigger":{"url-filter":"\\/ads\\/[a-z]+\\.js$"}}])"},
      {"@@||site.org^$document",
       R"([{"action":{"type":"ignore-previous-rules"},"trigger":{"url-filter":".*","if-domain":["*site.org"]}}])"},
      {"||t.net^$domain=bücher.de",
       R"([{"action":{"type":"block"},"trigger":{"url-filter":"^[a-z][a-z0-9.+-]*://([a-z0-9_-]+\\.)*t\\.net[/:]","if-domain":["*xn--bcher-kva.de"]}}])"},
      {"||t.net^$domain=a.com|~b.a.com", ""},
      {"||t.net^$domain=example.*", ""},
      {"*$script,denyallow=cdn.org", ""},
      {"||t.net^$method=post", ""},
      {"/[0-9]{5}\\.js/", ""},
      {"/(a|b)\\.js/", ""},
      {"/\\d+\\.js/", ""},
      {"/ads/ünïcode", ""},
      {"@@||t.net^$generichide", ""},
      {"||t.net^\n||t.net^$badfilter", ""},
      {"##.ad", ""},
  };
  for (const Case& c : cases) {
    // The comparison is on exact text, so key order and list order count: "$script,image" must
    // come out as ["image","script"]. A rule that is left out still gives a valid, empty array.
    std::string expected = *c.json ? c.json : "[]";
    EXPECT_EQ(json_of(c.rule), expected) << c.rule;
  }
}

TEST(ContentRules, SplitAndCapKeepEveryExceptionLast) {
  std::vector<ContentRule> rules;
  for (const char* type : {"block", "ignore-previous-rules", "css-display-none", "block-cookies", "make-https", "block",
                           "ignore-previous-rules"}) {
    ContentRule r;
    r.type = type;
    // The name is the type plus the rule's position, read before the push, so the second "block"
    // is "block5" and the names show which rules survived and in what order.
    r.url_filter = std::string(type) + std::to_string(rules.size());
    rules.push_back(r);
  }
  // "css-display-none2" and "make-https4" land in neither half, which leaves 3 + 2 of the seven
  // rules.
  SplitRules split = split_content_rules(rules);
  ASSERT_EQ(split.blocking.size(), 3u);
  ASSERT_EQ(split.exceptions.size(), 2u);
  auto names = [](const std::vector<ContentRule>& v) {
    std::vector<std::string> out;
    for (const auto& r : v) out.push_back(r.url_filter);
    return out;
  };
  EXPECT_THAT(
      names(select_content_rules(split, 10)),
      ::testing::ElementsAre("block0", "block-cookies3", "block5", "ignore-previous-rules1", "ignore-previous-rules6"));
  // Exceptions take their places first: of a limit of 3 they use two, and one is left for
  // "block0", the earliest blocking rule.
  EXPECT_THAT(names(select_content_rules(split, 3)),
              ::testing::ElementsAre("block0", "ignore-previous-rules1", "ignore-previous-rules6"));
  // Exceptions are not cut even when they alone pass the limit: a limit of 1 gives two rules, none
  // of them blocking.
  EXPECT_THAT(names(select_content_rules(split, 1)),
              ::testing::ElementsAre("ignore-previous-rules1", "ignore-previous-rules6"));
}

// The lists a set is compiled into: the blocking rules in order, a chunk's
// worth in each, and every exception after them in each list, so that an
// exception still overrides a blocking rule of any list.
TEST(ContentRules, ChunksCarryTheirBlockingRulesInOrderAndEveryException) {
  auto rules = [](const char* type, size_t count) {
    std::vector<ContentRule> out(count);
    for (size_t i = 0; i < count; ++i) {
      out[i].type = type;
      // One operand is made a std::string so that == compares text; two const char* would be
      // compared by address.
      out[i].url_filter = std::string(type == std::string("block") ? "b" : "e") + std::to_string(i);
    }
    return out;
  };
  struct Case {
    size_t blocking, exceptions;
    std::vector<std::vector<std::string>> lists;  // each list's url filters
  };
  // With three blocking rules to a chunk, 4 blocking rules and 2 exceptions give two lists: b0 to
  // b2 with both exceptions, then b3 with both again. Exceptions do not count towards the three,
  // so the first list holds five rules. Exceptions alone still make one list, and an empty set
  // makes none.
  const Case cases[] = {
      {0, 0, {}},
      {0, 2, {{"e0", "e1"}}},
      {1, 0, {{"b0"}}},
      {2, 2, {{"b0", "b1", "e0", "e1"}}},
      {3, 2, {{"b0", "b1", "b2", "e0", "e1"}}},
      {4, 2, {{"b0", "b1", "b2", "e0", "e1"}, {"b3", "e0", "e1"}}},
      {6, 1, {{"b0", "b1", "b2", "e0"}, {"b3", "b4", "b5", "e0"}}},
      {7, 0, {{"b0", "b1", "b2"}, {"b3", "b4", "b5"}, {"b6"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.blocking << " blocking, " << c.exceptions << " exceptions");
    const SplitRules split{.blocking = rules("block", c.blocking),
                           .exceptions = rules("ignore-previous-rules", c.exceptions)};
    const std::vector<std::string> chunks = content_rules_json_chunks(split, 3);
    std::vector<std::vector<std::string>> got;
    for (const std::string& chunk : chunks) {
      auto& names = got.emplace_back();
      for (const auto& rule : nlohmann::json::parse(chunk)) {
        const std::string name = rule["trigger"]["url-filter"];
        // The first letter tells which half a rule came from, so its action is checked whatever
        // its place in the chunk.
        EXPECT_EQ(rule["action"]["type"], name[0] == 'b' ? "block" : "ignore-previous-rules") << name;
        names.push_back(name);
      }
    }
    EXPECT_EQ(got, c.lists);
  }

  // One chunk holds what the whole set's JSON holds, byte for byte.
  const SplitRules small{.blocking = convert("||a.example^\n||b.example^$script\n"),
                         .exceptions = convert("@@||a.example/ok^\n")};
  // Two blocking rules fit into one chunk of three and a limit of 10 cuts nothing, so both paths
  // must print the same three rules.
  EXPECT_THAT(content_rules_json_chunks(small, 3),
              ::testing::ElementsAre(content_rules_json(select_content_rules(small, 10))));
}

// What WebKit's content-blocker compiler accepts, as measured with
// WebKitGTK: one rule outside these bounds makes it refuse the whole list.
void expect_webkit_accepts(const nlohmann::json& rules) {
  // A failed ASSERT returns from this helper alone; the calling test runs on.
  ASSERT_TRUE(rules.is_array());
  EXPECT_LE(rules.size(), kWebKitRuleLimit);
  const std::set<std::string> actions{"block", "block-cookies", "css-display-none", "ignore-previous-rules",
                                      "make-https"};
  const std::set<std::string> types{"document", "image",        "style-sheet", "script", "font",
                                    "raw",      "svg-document", "media",       "popup"};
  size_t bad = 0;
  for (const auto& rule : rules) {
    // A later check overwrites an earlier reason, so a rule with several faults is counted once,
    // under the last one found.
    std::string why;
    const auto& trigger = rule.at("trigger");
    std::string filter = trigger.at("url-filter");
    if (!actions.count(rule.at("action").at("type"))) why = "action";
    for (size_t i = 0; i < filter.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(filter[i]);
      // Escapes are skipped in pairs before the other tests, so the "\$" in "a\$b" is not taken
      // for an anchor out of place.
      if (c == '\\') {
        ++i;  // an escaped character stands for itself
        continue;
      }
      if (c >= 0x80 || c < 0x20) why = "non-ASCII url-filter";
      if (c == '|' || c == '{' || c == '}') why = "alternation or counted repetition";
      if (c == '^' && i != 0) why = "^ not first";
      if (c == '$' && i + 1 != filter.size()) why = "$ not last";
    }
    int conditions = 0;
    for (const char* key : {"if-domain", "unless-domain", "if-top-url", "unless-top-url"}) {
      if (!trigger.contains(key)) continue;
      ++conditions;
      // The two "-url" keys count as conditions, but their values are not held to the domain
      // spelling below.
      if (std::string(key).find("domain") == std::string::npos) continue;
      for (const std::string d : trigger.at(key)) {
        std::string_view name = d;
        // One leading "*" is allowed, as in "*a.com"; a bare "*" leaves nothing and is refused as
        // an empty domain.
        if (!name.empty() && name[0] == '*') name.remove_prefix(1);
        if (name.empty()) why = "empty domain";
        for (unsigned char c : name)
          if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_'))
            why = "domain not lower-case ASCII: " + d;
      }
    }
    // A rule with "domain=a.com|~b.a.com" would need both if-domain and unless-domain, which is
    // why the conversion leaves it out.
    if (conditions > 1) why = "two domain conditions";
    if (trigger.contains("resource-type"))
      for (const std::string t : trigger.at("resource-type"))
        if (!types.count(t)) why = "resource type " + t;
    if (trigger.contains("load-type"))
      for (const std::string t : trigger.at("load-type"))
        if (t != "first-party" && t != "third-party") why = "load type " + t;
    // Each bad rule is counted, but only the first ten are printed, so that a broken conversion
    // does not flood the output.
    if (!why.empty() && ++bad <= 10) ADD_FAILURE() << why << ": " << rule.dump();
  }
  EXPECT_EQ(bad, 0u);
}

TEST(ContentRules, RealListsConvertToRulesWebKitAccepts) {
  const std::string assets = "/usr/share/chromium/extensions/ublock-origin/assets/";
  FilterSet set(true);
  for (const char* name : {"thirdparties/easylist/easylist.txt", "thirdparties/easylist/easyprivacy.txt",
                           "ublock/filters.min.txt", "ublock/privacy.min.txt"}) {
    std::ifstream f(assets + name, std::ios::binary);
    if (!f) GTEST_SKIP() << "lists not installed";
    set.add_list(std::string(std::istreambuf_iterator<char>(f), {}));
  }
  std::vector<ContentRule> rules = select_content_rules(split_content_rules(convert_to_content_rules(set)), 140000);
  // The floor catches a conversion that drops too much, which checking only the surviving rules
  // would not show.
  EXPECT_GT(rules.size(), 100000u);
  auto json = nlohmann::json::parse(content_rules_json(rules));
  expect_webkit_accepts(json);
  // Exceptions come after every blocking rule.
  size_t first_exception = 0;
  while (first_exception < rules.size() && rules[first_exception].type == "block") ++first_exception;
  // The scan above stops at the first rule that is not "block", so a blocking rule placed after an
  // exception, which that exception could not lift, is met here.
  for (size_t i = first_exception; i < rules.size(); ++i) ASSERT_EQ(rules[i].type, "ignore-previous-rules");
}

}  // namespace
}  // namespace orvel::adblock
