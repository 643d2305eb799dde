#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/adblock/filter_set.h"

namespace orvel::adblock {

// One rule in WebKit's content-blocker terms.
struct ContentRule {
  // "block", "block-cookies", "css-display-none", "ignore-previous-rules" or "make-https".
  std::string type;
  std::optional<std::string> selector;
  std::string url_filter;
  std::optional<bool> url_filter_is_case_sensitive;
  std::vector<std::string> if_domain;  // each list is left out of the JSON when empty
  std::vector<std::string> unless_domain;
  std::vector<std::string> resource_type;
  std::vector<std::string> load_type;
  std::vector<std::string> if_top_url;
  std::vector<std::string> unless_top_url;
};

// Converts the network rules of a set that keeps rule texts, in list
// order. Only rules WebKit's compiler accepts come out: a rule whose
// meaning cannot be said in WebKit's terms (page conditions both positive
// and negative, entity hosts, request-host conditions, methods, an address
// pattern beyond WebKit's regex subset) is left out rather than widened.
// Element-hiding rules are not converted: the browser applies them itself.
std::vector<ContentRule> convert_to_content_rules(const FilterSet& set);

// Appends one rule's JSON object: "action" then "trigger", fields in
// WebKit's documented order, written compactly.
void write_content_rule(const ContentRule& rule, std::string& out);

// "[", the rules separated by ",", "]".
std::string content_rules_json(const std::vector<ContentRule>& rules);

struct SplitRules {
  std::vector<ContentRule> blocking;    // "block" and "block-cookies"
  std::vector<ContentRule> exceptions;  // "ignore-previous-rules"
};
// Sorts converted rules into blocking rules and exceptions, each in order;
// other action types are dropped.
SplitRules split_content_rules(std::vector<ContentRule> rules);

// The rules for WebKit under a cap: every exception is kept, blocking rules
// fill the rest of the cap in order, and the exceptions come last so that
// they override the blocking rules before them.
std::vector<ContentRule> select_content_rules(SplitRules split, size_t cap);
// The same cap, the rules left split.
SplitRules cap_content_rules(SplitRules split, size_t cap);

// The rules as several lists' JSON, so that WebKit never reads a long one
// at once: the blocking rules in order, `chunk` at most in each list, and
// after them in every list all the exceptions, since an exception
// overrides only the rules before it in its own list. One list when there
// are no blocking rules; none when there are no rules.
std::vector<std::string> content_rules_json_chunks(const SplitRules& rules, size_t chunk);

// The most rules one WebKit rule list may hold.
constexpr size_t kWebKitRuleLimit = 150000;

// Whether a url-filter lies in the regex subset WebKit compiles: ASCII,
// no alternation, no counted repetition, "^" only first and "$" only last,
// no escapes of character kinds.
bool is_webkit_url_filter(std::string_view filter);

}  // namespace orvel::adblock
