/*
 * Turns one trimmed filter-list line into a network rule, a cosmetic rule or a verdict that it
 * gives none. parse_filter_line resets both outputs, sorts out comments, looks for a cosmetic
 * separator and hands what remains to parse_network. That splits the pattern from its options,
 * lets parse_options fill in flags, types and conditions, and then strips anchors and wildcards
 * from the pattern. Along the way the rule's text without "badfilter" is collected and hashed, so
 * that a cancelling rule ends up with the identity of the rule it cancels. A rule with an option
 * that cannot be honoured is refused whole.
 */
#include "core/adblock/filter_parser.h"

#include <algorithm>
#include <array>

#include "core/adblock/hash.h"

namespace orvel::adblock {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
  return out;
}

bool starts_with(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

// Equal texts give equal identities, which is how a "$badfilter" rule finds its target.
uint64_t text_hash(std::string_view s) {
  uint64_t h = kHostSeed;
  for (unsigned char c : s) h = host_hash_step(h, c);
  return h;
}

// Characters a host condition may hold; anything else (a regex, a path)
// makes the entry unusable.
bool is_host_text(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    // Brackets and colons for IPv6 literals ("[::1]").
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c >= 0x80 ||
              (c >= 'A' && c <= 'Z') || c == '[' || c == ']' || c == ':';
    if (!ok) return false;
  }
  return true;
}

// The "~" comes off before the ".*", so "~example.*" becomes the name "example", negated and
// entity. A bare ".*" is too short to count as an entity and then fails on its "*". out is already
// modified when this returns false.
bool parse_domain(std::string_view entry, DomainCondition& out) {
  out = DomainCondition{};
  if (!entry.empty() && entry[0] == '~') {
    out.negated = true;
    entry.remove_prefix(1);
  }
  if (entry.size() > 2 && entry.substr(entry.size() - 2) == ".*") {
    out.entity = true;
    entry.remove_suffix(2);
  }
  if (!is_host_text(entry)) return false;
  out.name = lower(entry);
  return true;
}

constexpr size_t kMaxPatternLength = 8192;
constexpr size_t kMaxConditions = 8192;

// Where the options of a network rule begin ("$" included), or npos.
size_t options_start(std::string_view line) {
  size_t dollar = line.rfind('$');
  if (dollar == std::string_view::npos) return std::string_view::npos;
  // A regex rule ends with "/" before its options; a "$" inside it is an anchor.
  if (line[0] == '/' && line.back() == '/' && line.size() > 2) return std::string_view::npos;
  return dollar;
}

struct TypeName {
  std::string_view name;
  uint16_t bit;
};
constexpr std::array<TypeName, 18> kTypeNames{{
    {"script", kTypeScript},
    {"image", kTypeImage},
    {"stylesheet", kTypeStylesheet},
    {"css", kTypeStylesheet},
    {"xmlhttprequest", kTypeXhr},
    {"xhr", kTypeXhr},
    {"subdocument", kTypeSubdocument},
    {"frame", kTypeSubdocument},
    {"document", kTypeDocument},
    {"doc", kTypeDocument},
    {"font", kTypeFont},
    {"media", kTypeMedia},
    {"websocket", kTypeWebsocket},
    {"ping", kTypePing},
    {"beacon", kTypePing},
    {"other", kTypeOther},
    {"popup", kTypePopup},
    {"object", kTypeObject},
}};

// Returns 0 for a name that is no type, which lets parse_options go on to its other options.
uint16_t type_option(std::string_view name) {
  for (const auto& t : kTypeNames)
    if (t.name == name) return t.bit;
  if (name == "object-subrequest") return kTypeObject;
  return 0;
}

// Options that ask for something this engine never does: rewriting,
// headers, scriptlet-like resources. Such rules give nothing.
bool is_unsupported_option(std::string_view name) {
  static constexpr std::array<std::string_view, 20> kNames{
      "csp",          "removeparam",   "redirect-rule", "header",     "permissions",    "replace",      "urltransform",
      "uritransform", "urlskip",       "rewrite",       "cname",      "ipaddress",      "popunder",     "webrtc",
      "genericblock", "inline-script", "inline-font",   "queryprune", "responseheader", "specificblock"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

// Calls fn for each non-empty part of a separated list until it answers
// false; false then.
template <class Fn>
bool each_part(std::string_view text, char separator, Fn&& fn) {
  size_t pos = 0;
  // The bound is inclusive because a trailing separator leaves pos equal to the size; the empty
  // part found there is skipped. An empty list makes no calls and gives true.
  while (pos <= text.size()) {
    size_t end = text.find(separator, pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(pos, end - pos);
    pos = end + 1;
    if (!part.empty() && !fn(part)) return false;
  }
  return true;
}

enum class OptionsResult { kOk, kUnsupported, kBadfilter };

// Reads the options left to right into net and appends them to identity as written, so their order
// is part of the identity. Types and parties are collected first and applied after the loop, since
// their defaults depend on what was named overall. On kUnsupported net is left partly filled.
OptionsResult parse_options(std::string_view options, bool exception, NetworkFilter& net, std::string& identity) {
  uint16_t positive = 0, negative = 0;
  bool badfilter = false, all = false;
  bool first_party = false, third_party = false;
  size_t pos = 0;
  while (pos <= options.size()) {
    size_t comma = options.find(',', pos);
    if (comma == std::string_view::npos) comma = options.size();
    std::string_view opt = options.substr(pos, comma - pos);
    pos = comma + 1;
    if (opt.empty()) continue;
    // Kept out of identity, so that "x$script,badfilter" hashes like "x$script".
    if (opt == "badfilter") {
      badfilter = true;
      continue;
    }
    // identity arrives ending in "$", so the first option gets no comma and later ones do.
    if (!identity.empty() && identity.back() != '$') identity += ',';
    identity += opt;
    bool negated = opt[0] == '~';
    std::string_view name = negated ? opt.substr(1) : opt;
    std::string_view value;
    if (size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // A type name with a value is not taken as a type; "font=x" falls through to the refusal
    // below.
    if (uint16_t bit = type_option(name); bit != 0 && value.empty()) {
      (negated ? negative : positive) |= bit;
    } else if (name == "all") {
      all = true;
    } else if (name == "third-party" || name == "3p") {
      (negated ? first_party : third_party) = true;
    } else if (name == "first-party" || name == "1p") {
      (negated ? third_party : first_party) = true;
    } else if ((name == "strict1p" || name == "strict3p") && !negated) {
      (name == "strict1p" ? first_party : third_party) = true;
      net.flags |= kStrictParty;
    } else if (name == "important") {
      net.flags |= kImportant;
    } else if (name == "match-case") {
      net.flags |= kMatchCase;
    } else if (name == "domain" || name == "from") {
      if (!parse_domain_list(value, '|', net.domains)) return OptionsResult::kUnsupported;
    } else if (name == "to") {
      if (!parse_domain_list(value, '|', net.targets)) return OptionsResult::kUnsupported;
    } else if (name == "denyallow") {
      // Only the entries this option adds are turned negative; those of an earlier "to" keep their
      // sign. "to=a.com,denyallow=b.com" gives a.com and ~b.com.
      size_t before = net.targets.size();
      if (!parse_domain_list(value, '|', net.targets)) return OptionsResult::kUnsupported;
      for (size_t i = before; i < net.targets.size(); ++i) net.targets[i].negated = true;
    } else if (name == "method") {
      uint8_t allowed = 0, refused = 0;
      // m[0] exists because each_part skips empty parts. An unknown method gives bit 0, which ends
      // the walk and refuses the rule.
      bool known = each_part(value, '|', [&](std::string_view m) {
        bool not_m = m[0] == '~';
        uint8_t bit = method_from_name(not_m ? m.substr(1) : m);
        (not_m ? refused : allowed) |= bit;
        return bit != 0;
      });
      if (!known) return OptionsResult::kUnsupported;
      // "get|post" gives 0x03. "~get" names no allowed method, so it starts from all of them and
      // gives 0xfe.
      net.methods = static_cast<uint8_t>((allowed ? allowed : kAllMethods) & ~refused);
    } else if (name == "generichide" || name == "ghide") {
      net.flags |= kGenericHide;
    } else if (name == "elemhide" || name == "ehide") {
      net.flags |= kElemHide;
    } else if (name == "specifichide" || name == "shide") {
      net.flags |= kSpecificHide;
    } else if (name == "redirect" || name == "empty" || name == "mp4") {
      if (exception) return OptionsResult::kUnsupported;
      net.redirect = true;
    } else if (name == "_" || (name.size() > 1 && name.find_first_not_of('_') == std::string_view::npos)) {
      // Underscores are mere padding with no effect on matching, yet they are already part of the
      // identity.
      continue;
    } else if (is_unsupported_option(name)) {
      return OptionsResult::kUnsupported;
    } else {
      // An unknown option costs the whole rule: if it were ignored, the rule could match more than
      // its text asks for.
      return OptionsResult::kUnsupported;
    }
  }
  // Unlike the default set, "all" includes pop-ups.
  if (all) positive |= kAllTypes;
  if (positive) {
    // Named types replace the default set, and negated ones are then taken out. "script" gives
    // scripts alone, while "~script" gives the default set without scripts.
    net.types = static_cast<uint16_t>(positive & ~negative);
  } else {
    net.types = static_cast<uint16_t>(kDefaultTypes & ~negative);
  }
  // record_matches tests the request's type bit against this mask, so a rule with no bits left
  // could match nothing.
  if (net.types == 0) return OptionsResult::kUnsupported;
  if (first_party || third_party) {
    // The default is both parties, so both bits must go before the named ones are set. Without a
    // party option the default stays.
    net.flags &= ~kBothParties;
    if (first_party) net.flags |= kFirstParty;
    if (third_party) net.flags |= kThirdParty;
  }
  // The hide switches have meaning only on "@@" rules.
  if ((net.flags & kDocumentSwitches) && !exception) return OptionsResult::kUnsupported;
  return badfilter ? OptionsResult::kBadfilter : OptionsResult::kOk;
}

// Narrower than is_host_text: upper case, brackets, colons and non-ASCII bytes are refused. A
// kMatchCase pattern with capitals thus stays an ordinary pattern.
bool is_pure_host(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Fills net from a line already known not to be cosmetic. The identity is hashed from the text as
// written, before anchors are cut and case is lowered. A cancelling rule returns straight after
// that, with its pattern still empty.
LineKind parse_network(std::string_view line, NetworkFilter& net) {
  std::string identity;
  identity.reserve(line.size());
  bool exception = starts_with(line, "@@");
  std::string_view body = exception ? line.substr(2) : line;
  if (exception) net.flags |= kException;
  size_t dollar = options_start(body);
  std::string_view pattern = body.substr(0, dollar);
  identity.append(line.substr(0, (exception ? 2 : 0) + pattern.size()));
  bool badfilter = false;
  if (dollar != std::string_view::npos) {
    identity += '$';
    switch (parse_options(body.substr(dollar + 1), exception, net, identity)) {
      case OptionsResult::kUnsupported: return LineKind::kUnsupported;
      case OptionsResult::kBadfilter: badfilter = true; break;
      case OptionsResult::kOk: break;
    }
    // When "badfilter" was the only option, nothing followed the "$". Dropping it makes
    // "x$badfilter" hash like plain "x".
    if (identity.back() == '$') identity.pop_back();
  }
  net.identity = text_hash(identity);
  if (badfilter) return LineKind::kBadfilter;
  // The engine keeps 16-bit lengths and counts; rules beyond them are no
  // real rules.
  if (pattern.size() > kMaxPatternLength || net.domains.size() + net.targets.size() > kMaxConditions)
    return LineKind::kUnsupported;

  // The regex body is kept in its own case even without kMatchCase, because lowering would change
  // its meaning: "\D" would become "\d". The length test keeps "//" from counting as an empty
  // regex.
  if (pattern.size() > 2 && pattern.front() == '/' && pattern.back() == '/') {
    net.flags |= kRegex;
    net.pattern = std::string(pattern.substr(1, pattern.size() - 2));
    return LineKind::kNetwork;
  }
  // The longer anchor is tested first, since "|" would match the start of "||" too.
  if (starts_with(pattern, "||")) {
    net.flags |= kHostAnchor;
    pattern.remove_prefix(2);
  } else if (starts_with(pattern, "|")) {
    net.flags |= kLeftAnchor;
    pattern.remove_prefix(1);
  }
  if (!pattern.empty() && pattern.back() == '|') {
    net.flags |= kRightAnchor;
    pattern.remove_suffix(1);
  }
  // Leading and trailing wildcards say nothing; they only undo anchors.
  while (!pattern.empty() && pattern.front() == '*') {
    pattern.remove_prefix(1);
    net.flags &= ~(kLeftAnchor | kHostAnchor);
  }
  while (!pattern.empty() && pattern.back() == '*') {
    pattern.remove_suffix(1);
    net.flags &= ~kRightAnchor;
  }
  // record_matches compares with the lower-case URL unless kMatchCase is set, so the pattern must
  // be lowered under the same condition.
  net.pattern = (net.flags & kMatchCase) ? std::string(pattern) : lower(pattern);
  if (net.flags & kHostAnchor) {
    std::string_view p = net.pattern;
    while (!p.empty() && p.back() == '^') p.remove_suffix(1);
    // Requires exactly one trailing "^": "||ads.com^" is stored as "ads.com" and compared as a
    // host suffix, while "||ads.com" and "||ads.com^^" stay patterns. p views net.pattern, so it
    // must not be used after the pop_back.
    if (p.size() + 1 == net.pattern.size() && is_pure_host(p) && !(net.flags & kRightAnchor)) {
      net.pattern.pop_back();
      net.flags |= kPureHost;
    }
  }
  return LineKind::kNetwork;
}

// Finds the separator of an element-hiding rule: "##", "#@#", and the
// forms this engine does not apply ("#?#", "#$#", "#%#" and their "@"
// variants). Returns the separator's length, 0 when the line is no such rule.
size_t cosmetic_separator(std::string_view line, size_t& at) {
  for (size_t i = line.find('#'); i != std::string_view::npos; i = line.find('#', i + 1)) {
    std::string_view rest = line.substr(i);
    size_t len = 0;
    for (std::string_view sep : {"##", "#@#", "#?#", "#@?#", "#$#", "#@$#", "#%#", "#@%#"}) {
      if (starts_with(rest, sep)) {
        len = sep.size();
        break;
      }
    }
    if (len == 0) continue;
    // The part before is a list of hosts; a "/" or "$" there means a network rule.
    std::string_view before = line.substr(0, i);
    // A URL pattern may hold "##" as well, and returning 0 sends such a line on to the network
    // parser.
    if (before.find_first_of("/$|^") != std::string_view::npos) return 0;
    at = i;
    return len;
  }
  return 0;
}

LineKind parse_cosmetic(std::string_view line, size_t at, size_t len, CosmeticFilter& cosmetic) {
  std::string_view sep = line.substr(at, len);
  if (sep != "##" && sep != "#@#") return LineKind::kUnsupported;
  cosmetic.exception = sep == "#@#";
  std::string_view selector = line.substr(at + len);
  // "##+js(…)" is a scriptlet and "##^…" an HTML filter; neither is a CSS selector.
  if (selector.empty() || selector[0] == '+' || selector[0] == '^') return LineKind::kUnsupported;
  if (is_procedural_selector(selector)) return LineKind::kUnsupported;
  // at is also the length of the host list. At 0 there is none, and the rule is stored without
  // domains.
  if (at > 0 && !parse_domain_list(line.substr(0, at), ',', cosmetic.domains)) return LineKind::kUnsupported;
  if (cosmetic.domains.size() > kMaxConditions) return LineKind::kUnsupported;
  cosmetic.selector = std::string(selector);
  return LineKind::kCosmetic;
}

}  // namespace

// Entries before an unusable one have already been appended when this returns false, so callers
// must drop the rule or the list.
bool parse_domain_list(std::string_view text, char separator, std::vector<DomainCondition>& out) {
  return each_part(text, separator, [&](std::string_view entry) {
    DomainCondition d;
    if (!parse_domain(entry, d)) return false;
    out.push_back(std::move(d));
    return true;
  });
}

bool is_procedural_selector(std::string_view selector) {
  static constexpr std::array<std::string_view, 26> kOperators{
      ":has-text(",     ":-abp-",         ":xpath(",           ":upward(",        ":matches-css", ":matches-attr(",
      ":matches-path(", ":matches-prop(", ":min-text-length(", ":watch-attr(",    ":remove(",     ":remove-attr(",
      ":remove-class(", ":style(",        ":others(",          ":shadow(",        ":spath(",      ":if(",
      ":if-not(",       ":contains(",     ":nth-ancestor(",    ":matches-media(", ":properties(", ":before(",
      ":after(",        ":matches-css-"};
  // All operators below start with ":", so a selector without one is settled in a single scan.
  if (selector.find(':') == std::string_view::npos) return false;
  for (std::string_view op : kOperators)
    if (selector.find(op) != std::string_view::npos) return true;
  return false;
}

// The order of the tests decides the kind: cosmetic separators come before the "$$" and "$@$"
// forms, and whatever is left counts as a network rule.
LineKind parse_filter_line(std::string_view line, NetworkFilter& net, CosmeticFilter& cosmetic) {
  net = NetworkFilter{};
  cosmetic = CosmeticFilter{};
  if (line.empty() || line[0] == '!' || line[0] == '[') return LineKind::kComment;
  size_t at = 0;
  if (size_t len = cosmetic_separator(line, at)) return parse_cosmetic(line, at, len, cosmetic);
  // HTML filters ("host$$script[…]") need the response body.
  if (size_t html = line.find("$$"); html != std::string_view::npos && line.find('/') > html)
    return LineKind::kUnsupported;
  if (line.find("$@$") != std::string_view::npos) return LineKind::kUnsupported;
  if (line[0] == '#' && line.size() > 1 && line[1] == ' ') return LineKind::kComment;
  return parse_network(line, net);
}

// Maps the request-side names that differ from rule options, then falls back on the option names
// themselves.
uint16_t request_type_from_name(std::string_view name) {
  if (name == "sub_frame") return kTypeSubdocument;
  if (name == "main_frame") return kTypeDocument;
  if (name == "beacon") return kTypePing;
  if (name == "csp_report") return kTypeOther;
  return type_option(name);
}

// The index in kNames is the bit number, so the order must follow the Method enum: "head" at index
// 2 gives 4, which is kMethodHead. Letter case is ignored, and an unknown name gives 0.
uint8_t method_from_name(std::string_view name) {
  static constexpr std::array<std::string_view, 8> kNames{"get",    "post",    "head",  "put",
                                                          "delete", "options", "patch", "connect"};
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (name.size() != kNames[i].size()) continue;
    bool same = true;
    for (size_t j = 0; j < name.size(); ++j)
      same = same && ascii_lower(static_cast<unsigned char>(name[j])) == kNames[i][j];
    if (same) return static_cast<uint8_t>(1u << i);
  }
  return 0;
}

}  // namespace orvel::adblock
