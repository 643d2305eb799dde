// Building an engine from parsed rules: choosing each rule's bucket and
// laying the rules out in flat arrays.
#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "core/adblock/engine_data.h"
#include "core/adblock/hash.h"
#include "core/adblock/regex_tokens.h"

namespace orvel::adblock {

namespace {

uint64_t condition_of(const DomainCondition& d) {
  uint64_t h = host_hash(d.name);
  if (d.entity) h ^= kEntitySalt;
  return condition_key(h) | (d.negated ? 1u : 0u);
}

void append_conditions(const std::vector<DomainCondition>& list, std::vector<uint64_t>& out) {
  size_t begin = out.size();
  for (const auto& d : list) out.push_back(condition_of(d));
  std::sort(out.begin() + static_cast<ptrdiff_t>(begin), out.end());
}

// Tokens so common in addresses that a bucket keyed by them would be
// searched for nearly every request.
bool is_poor_token(std::string_view t) {
  static constexpr std::array<std::string_view, 16> kPoor{"http", "https", "www", "com", "net", "org", "js", "html",
                                                          "php",  "jpg",   "png", "gif", "css", "de",  "co", "uk"};
  return std::find(kPoor.begin(), kPoor.end(), t) != kPoor.end();
}

// The tokens of a pattern that any matching address must hold whole: runs
// of token characters bounded on both sides by something other than "*".
void pattern_tokens(std::string_view p, uint32_t flags, std::vector<std::pair<uint32_t, bool>>& out) {
  size_t i = 0;
  while (i < p.size()) {
    if (!is_token_char(static_cast<unsigned char>(p[i]))) {
      ++i;
      continue;
    }
    size_t s = i;
    uint32_t h = kTokenSeed;
    while (i < p.size() && is_token_char(static_cast<unsigned char>(p[i])))
      h = token_hash_step(h, ascii_lower(static_cast<unsigned char>(p[i++])));
    bool left = s == 0 ? (flags & (kLeftAnchor | kHostAnchor)) != 0 : p[s - 1] != '*';
    bool right = i == p.size() ? (flags & kRightAnchor) != 0 : p[i] != '*';
    if (left && right) out.emplace_back(token_hash_finish(h), is_poor_token(p.substr(s, i - s)));
  }
}

uint32_t table_size_for(size_t n) {
  if (n == 0) return 0;
  uint32_t size = 4;
  while (size < n * 2) size <<= 1;
  return size;
}

// How many rules name each token: an open-addressing table, which costs
// one allocation where a node-based map would cost one per token.
class TokenCounts {
 public:
  explicit TokenCounts(size_t expected) : slots_(table_size_for(expected + 1)) {}
  uint32_t& operator[](uint32_t key) {
    size_t mask = slots_.size() - 1;
    for (size_t i = key & mask;; i = (i + 1) & mask) {
      if (slots_[i].first == key) return slots_[i].second;
      if (slots_[i].first == 0) {
        if (++used_ * 2 > slots_.size()) {
          grow();
          return (*this)[key];
        }
        slots_[i].first = key;
        return slots_[i].second;
      }
    }
  }

 private:
  void grow() {
    std::vector<std::pair<uint32_t, uint32_t>> old(slots_.size() * 2);
    old.swap(slots_);
    used_ = 0;
    for (const auto& [key, count] : old)
      if (key) (*this)[key] = count;
  }
  std::vector<std::pair<uint32_t, uint32_t>> slots_;
  size_t used_ = 0;
};

struct Candidate {
  uint32_t filter;
  uint32_t key;  // 0: no token
  bool host;     // keyed by the host of a "||host^" rule with options
  bool page;     // no token, but limited to some pages: keyed by their hosts
  int rank() const { return host ? 0 : key ? 1 : page ? 2 : 3; }
};

bool has_positive_domain(const NetworkFilter& f) {
  for (const auto& d : f.domains)
    if (!d.negated) return true;
  return false;
}

// Puts the items of `items`, sorted by key, into the slot order of a new
// table over their keys, keeping their order within a key, and appends the
// table's buckets: the items will be laid out from index `base` of the
// array the table indexes, one run per key.
template <class T, class KeyOf>
Table slot_table(std::vector<Bucket>& buckets, std::vector<T>& items, KeyOf key_of, uint32_t base) {
  Table t;
  t.begin = static_cast<uint32_t>(buckets.size());
  size_t keys = 0;
  for (size_t i = 0; i < items.size(); ++i) keys += i == 0 || key_of(items[i]) != key_of(items[i - 1]);
  t.size = table_size_for(keys);
  if (t.size == 0) return t;
  uint32_t mask = t.size - 1;
  std::vector<uint32_t> slot_keys(t.size, 0);
  std::vector<uint32_t> slot_of(items.size());
  std::vector<uint32_t> count(t.size + 1, 0);
  for (size_t i = 0; i < items.size(); ++i) {
    uint32_t key = key_of(items[i]);
    if (i == 0 || key != key_of(items[i - 1])) {
      uint32_t at = key & mask;
      while (slot_keys[at] != 0) at = (at + 1) & mask;
      slot_keys[at] = key;
      slot_of[i] = at;
    } else {
      slot_of[i] = slot_of[i - 1];
    }
    ++count[slot_of[i] + 1];
  }
  for (uint32_t i = 0; i < t.size; ++i) count[i + 1] += count[i];
  buckets.resize(buckets.size() + t.size + 1);
  for (uint32_t i = 0; i <= t.size; ++i) buckets[t.begin + i] = Bucket{i < t.size ? slot_keys[i] : 0, base + count[i]};
  std::vector<T> ordered(items.size());
  for (size_t i = 0; i < items.size(); ++i) ordered[count[slot_of[i]]++] = std::move(items[i]);
  items = std::move(ordered);
  return t;
}

// A table over (key, value) pairs: the values of each key become one run
// of `out`.
Table lay_out_runs(std::vector<Bucket>& buckets, std::vector<std::pair<uint32_t, uint32_t>>& pairs,
                   std::vector<uint32_t>& out) {
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  Table t = slot_table(
      buckets, pairs, [](const auto& p) { return p.first; }, static_cast<uint32_t>(out.size()));
  for (const auto& pair : pairs) out.push_back(pair.second);
  return t;
}

HostSet make_host_set(const std::vector<uint64_t>& keys) {
  HostSet s;
  // Keys are spread evenly by the hash, so a fuller table probes little
  // more and halves the memory of the largest array.
  uint32_t size = keys.empty() ? 0 : 4;
  while (size && size < keys.size() + keys.size() / 3 + 1) size <<= 1;
  s.slots.assign(size, 0);
  if (s.slots.empty()) return s;
  size_t mask = s.slots.size() - 1;
  for (uint64_t k : keys) {
    size_t i = k & mask;
    while (s.slots[i] != 0 && s.slots[i] != k) i = (i + 1) & mask;
    s.slots[i] = k;
  }
  return s;
}

IndexKind kind_of(const NetworkFilter& f) {
  if (f.flags & kDocumentSwitches) return kIndexSwitch;
  if (f.flags & kException) return kIndexAllow;
  if (f.flags & kImportant) return kIndexImportant;
  return kIndexBlock;
}

bool is_plain_host(const NetworkFilter& f) {
  return (f.flags & ~(kException | kHostAnchor | kPureHost)) == kBothParties && f.types == kDefaultTypes &&
         f.methods == kAllMethods && f.domains.empty() && f.targets.empty() && !f.redirect;
}

// A generic selector that can only match inside an element with a given
// class or id: "." or "#" and a plain name, then nothing or a combinator,
// and no selector list.
bool selector_key(std::string_view sel, char& kind, std::string_view& name) {
  if (sel.size() < 2 || (sel[0] != '.' && sel[0] != '#')) return false;
  size_t i = 1;
  while (i < sel.size()) {
    unsigned char c = static_cast<unsigned char>(sel[i]);
    bool ident = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ident) break;
    ++i;
  }
  if (i == 1) return false;
  if (i < sel.size() && std::string_view(" >+~[:.#").find(sel[i]) == std::string_view::npos) return false;
  if (sel.find(',') != std::string_view::npos) return false;
  kind = sel[0];
  name = sel.substr(1, i - 1);
  return true;
}

void build_network(const FilterSet& set, Engine::Data& d) {
  const auto& filters = set.network();
  std::unordered_set<uint64_t> cancelled(set.badfilters().begin(), set.badfilters().end());

  // Count every usable token once per rule, then give each rule its
  // rarest one.
  // Candidate tokens of every rule, one flat array: rule i owns
  // tokens[token_begin[i] .. token_begin[i + 1]).
  std::vector<std::pair<uint32_t, bool>> tokens;
  tokens.reserve(filters.size() * 4);
  std::vector<uint32_t> token_begin(filters.size() + 1, 0);
  TokenCounts frequency(filters.size());
  std::vector<char> kept(filters.size(), 0);
  std::vector<uint64_t> plain[2];
  for (size_t i = 0; i < filters.size(); ++i) {
    token_begin[i] = static_cast<uint32_t>(tokens.size());
    const NetworkFilter& f = filters[i];
    if (cancelled.count(f.identity)) continue;
    if (f.flags & kRegex) {
      RE2::Options options;
      options.set_log_errors(false);
      options.set_case_sensitive(f.flags & kMatchCase);
      RE2 re(f.pattern, options);
      if (!re.ok()) continue;
      regex_tokens(f.pattern, tokens);
    } else if ((f.flags & kPureHost) && kind_of(f) != kIndexSwitch) {
      if (is_plain_host(f) && kind_of(f) != kIndexImportant) {
        plain[(f.flags & kException) ? 1 : 0].push_back(condition_key(host_hash(f.pattern)));
        ++d.network_rules;
        continue;
      }
    } else {
      pattern_tokens(f.pattern, f.flags, tokens);
    }
    kept[i] = 1;
    for (size_t t = token_begin[i]; t < tokens.size(); ++t) ++frequency[tokens[t].first];
  }
  token_begin[filters.size()] = static_cast<uint32_t>(tokens.size());
  d.plain_block = make_host_set(plain[0]);
  d.plain_allow = make_host_set(plain[1]);

  std::vector<Candidate> by_kind[kIndexCount];
  for (size_t i = 0; i < filters.size(); ++i) {
    if (!kept[i]) continue;
    const NetworkFilter& f = filters[i];
    Candidate c{static_cast<uint32_t>(i), 0, false, false};
    if (f.flags & kPureHost) {
      c.host = true;
      c.key = host_bucket_key(condition_key(host_hash(f.pattern)));
    } else {
      uint64_t best = UINT64_MAX;
      for (size_t t = token_begin[i]; t < token_begin[i + 1]; ++t) {
        const auto& [key, poor] = tokens[t];
        uint64_t score = frequency[key] + (poor ? 1000000ull : 0);
        if (score < best) {
          best = score;
          c.key = key;
        }
      }
    }
    c.page = !c.host && c.key == 0 && has_positive_domain(f);
    by_kind[kind_of(f)].push_back(c);
  }

  for (int kind = 0; kind < kIndexCount; ++kind) {
    auto& list = by_kind[kind];
    // Host-keyed rules first, then token-keyed, page-keyed and the rest; by key inside.
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
      if (a.rank() != b.rank()) return a.rank() < b.rank();
      return a.key < b.key;
    });
    // The host-keyed and token-keyed rules go in the slot order of their tables.
    auto rank_end = [&](int rank) {
      return std::partition_point(list.begin(), list.end(), [&](const Candidate& c) { return c.rank() <= rank; });
    };
    std::vector<Candidate> host_keyed(list.begin(), rank_end(0));
    std::vector<Candidate> token_keyed(rank_end(0), rank_end(1));
    std::vector<Candidate> rest(rank_end(1), list.end());
    RuleIndex& index = d.index[kind];
    auto key_of = [](const Candidate& c) { return c.key; };
    auto base = static_cast<uint32_t>(d.records.size());
    index.hosts = slot_table(d.buckets, host_keyed, key_of, base);
    index.tokens = slot_table(d.buckets, token_keyed, key_of, base + static_cast<uint32_t>(host_keyed.size()));
    list = std::move(host_keyed);
    list.insert(list.end(), token_keyed.begin(), token_keyed.end());
    list.insert(list.end(), rest.begin(), rest.end());

    std::vector<std::pair<uint32_t, uint32_t>> by_page;  // (page host key, record)
    for (size_t j = 0; j < list.size(); ++j) {
      const Candidate& c = list[j];
      const NetworkFilter& f = filters[c.filter];
      auto at = static_cast<uint32_t>(d.records.size());
      NetRecord r{};
      r.flags = static_cast<uint16_t>(f.flags);
      r.types = f.types;
      r.methods = f.methods;
      r.redirect = f.redirect ? 1 : 0;
      r.pattern_off = static_cast<uint32_t>(d.patterns.size());
      r.pattern_len = static_cast<uint16_t>(std::min<size_t>(f.pattern.size(), UINT16_MAX));
      d.patterns.append(f.pattern, 0, r.pattern_len);
      r.domain_off = static_cast<uint32_t>(d.conditions.size());
      r.domain_count = static_cast<uint16_t>(std::min<size_t>(f.domains.size(), UINT16_MAX));
      append_conditions(f.domains, d.conditions);
      r.target_count = static_cast<uint16_t>(std::min<size_t>(f.targets.size(), UINT16_MAX));
      append_conditions(f.targets, d.conditions);
      r.regex_slot = (f.flags & kRegex) ? d.regex_count++ : UINT32_MAX;
      d.records.push_back(r);
      ++d.network_rules;
      if (c.host || c.key) continue;
      if (c.page) {
        for (size_t k = 0; k < r.domain_count; ++k) {
          uint64_t cond = d.conditions[r.domain_off + k];
          if (!(cond & 1)) by_page.emplace_back(host_bucket_key(cond), at);
        }
      } else {
        if (index.any_begin == index.any_end) index.any_begin = at;
        index.any_end = at + 1;
      }
    }
    index.pages = lay_out_runs(d.buckets, by_page, d.page_rules);
  }
}

void build_cosmetic(const FilterSet& set, Engine::Data& d) {
  std::unordered_map<std::string, uint32_t> ids;
  d.selector_offs.assign(1, 0);
  auto intern = [&](const std::string& sel) {
    auto [it, added] = ids.emplace(sel, static_cast<uint32_t>(d.selector_count()));
    if (added) {
      d.selectors += sel;
      d.selector_offs.push_back(static_cast<uint32_t>(d.selectors.size()));
    }
    return it->second;
  };
  std::unordered_set<std::string> generic_exceptions;
  for (const auto& c : set.cosmetic())
    if (c.exception && c.domains.empty()) generic_exceptions.insert(c.selector);

  std::vector<std::pair<uint32_t, uint32_t>> keyed;    // (class key, selector)
  std::vector<std::pair<uint32_t, uint32_t>> by_host;  // (host key, specific record)
  std::unordered_set<uint32_t> generic_seen;
  for (const auto& c : set.cosmetic()) {
    ++d.cosmetic_rules;
    if (c.domains.empty()) {
      if (c.exception || generic_exceptions.count(c.selector)) continue;
      uint32_t id = intern(c.selector);
      if (!generic_seen.insert(id).second) continue;
      char kind;
      std::string_view name;
      if (selector_key(c.selector, kind, name)) {
        keyed.emplace_back(class_key(kind, name), id);
      } else {
        d.generic.push_back(id);
      }
      continue;
    }
    CosmeticRecord r{};
    r.selector = intern(c.selector);
    r.domain_off = static_cast<uint32_t>(d.conditions.size());
    r.domain_count = static_cast<uint16_t>(std::min<size_t>(c.domains.size(), UINT16_MAX));
    r.exception = c.exception ? 1 : 0;
    append_conditions(c.domains, d.conditions);
    auto at = static_cast<uint32_t>(d.specific.size());
    d.specific.push_back(r);
    bool positive = false;
    for (size_t i = 0; i < r.domain_count; ++i) {
      uint64_t cond = d.conditions[r.domain_off + i];
      if (cond & 1) continue;
      positive = true;
      by_host.emplace_back(host_bucket_key(cond), at);
    }
    if (!positive) d.negated_only.push_back(at);
  }

  d.class_table = lay_out_runs(d.buckets, keyed, d.class_ids);
  d.specific_table = lay_out_runs(d.buckets, by_host, d.specific_ids);
}

}  // namespace

Engine Engine::build(const FilterSet& set) {
  auto d = std::make_unique<Data>();
  build_network(set, *d);
  build_cosmetic(set, *d);
  d->make_filters();
  d->reset_regexes();
  return Engine(std::move(d));
}

}  // namespace orvel::adblock
