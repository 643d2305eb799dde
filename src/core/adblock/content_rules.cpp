/*
 * Turns parsed network filters into WebKit content-blocker rules and writes those rules as JSON.
 * convert_to_content_rules hands the filters that are not cancelled to convert, which works out
 * the address pattern, page conditions, resource types and party, and gives nothing as soon as one
 * of them has no equivalent. The results can then be split into blocking rules and exceptions,
 * capped, and written as one list or several. Order matters throughout: an exception lifts only
 * rules before it in the same list, so the functions that join the two kinds put exceptions last.
 */
#include "core/adblock/content_rules.h"

#include <algorithm>

#include "core/adblock/filter.h"
#include "core/json/sink.h"
#include "core/result.h"
#include "core/url/idna.h"

namespace orvel::adblock {

namespace {

constexpr std::string_view kRegexSpecial = ".+?()[]{}\\$^|";

bool is_ascii_printable(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x7f) return false;
  return true;
}

// The pattern of a network rule as a url-filter, or nothing when WebKit
// cannot say it.
std::optional<std::string> url_filter_of(const NetworkFilter& f) {
  // A regex rule is passed on as written, so it must already lie in WebKit's subset; the anchor
  // flags play no part here.
  if (f.flags & kRegex) {
    if (!is_webkit_url_filter(f.pattern)) return std::nullopt;
    return f.pattern;
  }
  if (!is_ascii_printable(f.pattern)) return std::nullopt;
  // With the host-anchor and pure-host flags set, the pattern "ads.com" comes out as
  // "^[a-z][a-z0-9.+-]*://([a-z0-9_-]+\.)*ads\.com[/:]".
  std::string out;
  if (f.flags & kHostAnchor) {
    // Any scheme, then the pattern at the start of the host or of one of its labels.
    out = "^[a-z][a-z0-9.+-]*://([a-z0-9_-]+\\.)*";
  } else if (f.flags & kLeftAnchor) {
    out = "^";
  }
  std::string_view p = f.pattern;
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c == '*') {
      out += ".*";
    } else if (c == '^') {
      // True when only separators remain, as at index 3 of "ads^^"; the break below then ends the
      // loop for the whole run at once. Under a right anchor each separator is written out
      // instead.
      bool last = p.find_first_not_of('^', i) == std::string_view::npos;
      if (last && !(f.flags & kRightAnchor)) {
        // A separator or the end of the address: after a host there is always one.
        if (f.flags & kPureHost) out += "[/:]";
        break;
      }
      out += "[/:?=&]";
    } else if (c == '|') {
      return std::nullopt;
    } else {
      if (kRegexSpecial.find(c) != std::string_view::npos) out += '\\';
      out += c;
    }
  }
  // The host must end here, so that "ads.com" does not also match "ads.community".
  if (f.flags & kPureHost) out += "[/:]";
  if (f.flags & kRightAnchor) out += '$';
  // No pattern and no anchor means every address, which still has to be spelled out as a regex.
  if (out.empty()) out = ".*";
  return out;
}

// Gives nothing when the name cannot be converted; the callers then drop the whole rule.
std::optional<std::string> ascii_host(const std::string& name) {
  if (is_ascii_printable(name)) return name;
  // The same conversion the address parser makes, so that a rule's host and
  // a page's host are spelled alike.
  Result<std::string> ascii = url::domain_to_ascii(name);
  if (!ascii) return std::nullopt;
  return std::move(*ascii);
}

// Page conditions as "if-domain" or "unless-domain"; false when they mix
// both kinds or use entities, which WebKit cannot say.
bool convert_domains(const std::vector<DomainCondition>& domains, ContentRule& rule) {
  bool positive = false;
  for (const auto& d : domains) {
    if (d.entity) return false;
    // Noted before address literals are skipped, so the check after the loop still knows that the
    // rule was limited to certain pages.
    positive = positive || !d.negated;
    // Address literals ("[::1]") are no domain names for WebKit.
    if (d.name.find_first_of("[]:") != std::string::npos) continue;
    auto host = ascii_host(d.name);
    if (!host) return false;
    (d.negated ? rule.unless_domain : rule.if_domain).push_back("*" + *host);
  }
  // A rule meant only for "[::1]" ends up with no page left in its list; writing it without one
  // would apply it to every page.
  if (positive && rule.if_domain.empty()) return false;
  return rule.if_domain.empty() || rule.unless_domain.empty();
}

bool convert_types(uint16_t types, ContentRule& rule) {
  // No resource-type list is written for these, and WebKit takes a missing list as every type.
  if (types == kDefaultTypes || types == kAllTypes) return true;
  struct Map {
    uint16_t bits;
    const char* name;
  };
  // Several of our types can share one WebKit name, which is still added only once: image, XHR and
  // ping together give "image", "raw".
  static constexpr Map kMap[] = {
      {kTypeDocument | kTypeSubdocument, "document"},
      {kTypeImage, "image"},
      {kTypeStylesheet, "style-sheet"},
      {kTypeScript, "script"},
      {kTypeFont, "font"},
      {kTypeXhr | kTypeWebsocket | kTypePing | kTypeOther | kTypeObject, "raw"},
      {kTypeMedia, "media"},
      {kTypePopup, "popup"},
  };
  for (const auto& m : kMap)
    if (types & m.bits) rule.resource_type.emplace_back(m.name);
  // With no name found the rule must go, since an empty list is left out of the JSON and would
  // mean every type.
  return !rule.resource_type.empty();
}

std::optional<ContentRule> convert(const NetworkFilter& f) {
  if ((f.flags & kDocumentSwitches) || !f.targets.empty() || f.methods != kAllMethods) return std::nullopt;
  ContentRule rule;
  bool exception = f.flags & kException;
  rule.type = exception ? "ignore-previous-rules" : "block";
  // An exception for a whole page lifts every rule on that page.
  if (exception && (f.flags & kPureHost) && f.types == kTypeDocument && f.domains.empty()) {
    auto host = ascii_host(f.pattern);
    if (!host) return std::nullopt;
    // The host names the page here, not the request, so it becomes a page condition and the
    // url-filter takes any address. The "*" before the host makes WebKit include its subdomains.
    rule.url_filter = ".*";
    rule.if_domain.push_back("*" + *host);
    return rule;
  }
  auto filter = url_filter_of(f);
  if (!filter) return std::nullopt;
  rule.url_filter = std::move(*filter);
  if (f.flags & kMatchCase) rule.url_filter_is_case_sensitive = true;
  if (!convert_domains(f.domains, rule) || !convert_types(f.types, rule)) return std::nullopt;
  // A load type is written only when exactly one party bit is set; with both set there is nothing
  // to restrict.
  uint32_t party = f.flags & kBothParties;
  if (party == kFirstParty) rule.load_type.emplace_back("first-party");
  if (party == kThirdParty) rule.load_type.emplace_back("third-party");
  return rule;
}

// Starts with a comma, so it may only follow a field already written in the same object;
// url-filter always is.
void write_list(const char* key, const std::vector<std::string>& list, std::string& out) {
  if (list.empty()) return;
  out += ",\"";
  out += key;
  out += "\":[";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    json::append_string(out, list[i]);
  }
  out += ']';
}

}  // namespace

bool is_webkit_url_filter(std::string_view s) {
  if (s.empty() || !is_ascii_printable(s)) return false;
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    switch (c) {
      case '|':
      case '{':
      case '}': return false;
      case '^':
        if (i != 0) return false;
        break;
      case '$':
        if (i + 1 != s.size()) return false;
        break;
      case '(':
        // Refuses every "(?" form, such as non-capturing groups and lookaheads.
        if (i + 1 < s.size() && s[i + 1] == '?') return false;
        ++depth;
        break;
      case ')':
        // Checked at each step, because ")(" would balance out by the end.
        if (--depth < 0) return false;
        break;
      case '[': {
        size_t close = s.find(']', i + 1);
        if (close == std::string_view::npos || close == i + 1) return false;
        std::string_view set = s.substr(i + 1, close - i - 1);
        // Negated sets, escapes and a nested "[" are refused. The set is not empty here, so set[0]
        // exists.
        if (set[0] == '^' || set.find('\\') != std::string_view::npos || set.find('[') != std::string_view::npos)
          return false;
        // Jumps past the set, so characters such as "|" or "$" inside it are taken literally and
        // not judged by the cases above.
        i = close;
        break;
      }
      case '\\': {
        if (i + 1 >= s.size()) return false;
        unsigned char e = static_cast<unsigned char>(s[i + 1]);
        // Refuses escapes like "\d", "\b" and "\1"; escaped punctuation such as "\|" passes, and
        // the skip below keeps it from being judged again.
        if ((e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z') || (e >= '0' && e <= '9')) return false;
        ++i;
        break;
      }
      default: break;
    }
  }
  return depth == 0;
}

std::vector<ContentRule> convert_to_content_rules(const FilterSet& set) {
  std::vector<ContentRule> out;
  std::vector<uint64_t> cancelled = set.badfilters();
  // The binary search below needs sorted identities, and the set is const, hence the copy.
  std::sort(cancelled.begin(), cancelled.end());
  for (const NetworkFilter& f : set.network()) {
    if (std::binary_search(cancelled.begin(), cancelled.end(), f.identity)) continue;
    if (auto rule = convert(f)) out.push_back(std::move(*rule));
  }
  return out;
}

void write_content_rule(const ContentRule& rule, std::string& out) {
  out += "{\"action\":{\"type\":";
  json::append_string(out, rule.type);
  if (rule.selector) {
    out += ",\"selector\":";
    json::append_string(out, *rule.selector);
  }
  out += "},\"trigger\":{\"url-filter\":";
  json::append_string(out, rule.url_filter);
  if (rule.url_filter_is_case_sensitive)
    out += *rule.url_filter_is_case_sensitive ? ",\"url-filter-is-case-sensitive\":true"
                                              : ",\"url-filter-is-case-sensitive\":false";
  write_list("if-domain", rule.if_domain, out);
  write_list("unless-domain", rule.unless_domain, out);
  write_list("resource-type", rule.resource_type, out);
  write_list("load-type", rule.load_type, out);
  write_list("if-top-url", rule.if_top_url, out);
  write_list("unless-top-url", rule.unless_top_url, out);
  out += "}}";
}

std::string content_rules_json(const std::vector<ContentRule>& rules) {
  std::string out = "[";
  for (size_t i = 0; i < rules.size(); ++i) {
    if (i) out += ',';
    write_content_rule(rules[i], out);
  }
  out += ']';
  return out;
}

SplitRules split_content_rules(std::vector<ContentRule> rules) {
  SplitRules out;
  for (auto& r : rules) {
    if (r.type == "block" || r.type == "block-cookies") {
      out.blocking.push_back(std::move(r));
    } else if (r.type == "ignore-previous-rules") {
      out.exceptions.push_back(std::move(r));
    }
  }
  return out;
}

SplitRules cap_content_rules(SplitRules split, size_t cap) {
  // With a cap of 10 and 4 exceptions, 6 blocking rules stay. The comparison keeps the unsigned
  // subtraction from wrapping; 12 exceptions leave no blocking rules, yet all 12 are kept.
  size_t keep = split.exceptions.size() >= cap ? 0 : cap - split.exceptions.size();
  if (split.blocking.size() > keep) split.blocking.resize(keep);
  return split;
}

std::vector<ContentRule> select_content_rules(SplitRules split, size_t cap) {
  split = cap_content_rules(std::move(split), cap);
  std::vector<ContentRule> out = std::move(split.blocking);
  out.insert(out.end(), std::make_move_iterator(split.exceptions.begin()),
             std::make_move_iterator(split.exceptions.end()));
  return out;
}

std::vector<std::string> content_rules_json_chunks(const SplitRules& rules, size_t chunk) {
  std::vector<std::string> out;
  if (rules.blocking.empty() && rules.exceptions.empty()) return out;
  // Written once and reused for every list. Each exception carries a leading comma to follow a
  // blocking rule; when there is none, the append below starts at offset 1 to skip the first
  // comma.
  std::string exceptions;
  for (const ContentRule& rule : rules.exceptions) {
    exceptions += ',';
    write_content_rule(rule, exceptions);
  }
  // A chunk of 0 would never advance and the loop would not end.
  const size_t step = std::max<size_t>(chunk, 1);
  size_t at = 0;
  // Five blocking rules with a chunk of 2 give lists of 2, 2 and 1. The body runs at least once,
  // so exceptions on their own still get their list.
  do {
    const size_t end = std::min(at + step, rules.blocking.size());
    std::string json = "[";
    for (size_t i = at; i < end; ++i) {
      if (i > at) json += ',';
      write_content_rule(rules.blocking[i], json);
    }
    // Without blocking rules before them the exceptions lead the list.
    json.append(exceptions, at == end ? 1 : 0);
    json += ']';
    out.push_back(std::move(json));
    at = end;
  } while (at < rules.blocking.size());
  return out;
}

}  // namespace orvel::adblock
