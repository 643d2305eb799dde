#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/adblock/engine.h"
#include "core/adblock/filter.h"
#include "core/adblock/hash.h"
#include "core/adblock/regex_tokens.h"

namespace orvel::adblock {

// One network rule in the engine. Rules of one bucket lie next to each
// other, so a bucket is a range of this array.
struct NetRecord {
  // The characters (char_bit) the pattern needs in the lower-cased address
  // of any request it matches, so that most rules fail without a search;
  // beside the fields checked before it, in the same cache line.
  uint64_t chars;
  uint32_t pattern_off;
  uint32_t domain_off;
  uint32_t regex_slot;
  uint16_t flags;  // NetworkFlag bits, all below bit 16
  uint16_t types;
  uint16_t pattern_len;
  uint16_t domain_count;  // conditions on the page, then `target_count` on the request's host
  uint16_t target_count;
  uint8_t methods;
  uint8_t redirect;
};
static_assert(sizeof(NetRecord) == 32);
static_assert(kStrictParty < (1u << 16), "every rule flag fits a record's flags");

// One slot of a table. The runs of a table lie in the indexed array in the
// order of their slots, so a slot's run ends where the next slot's begins:
// a table of n slots has n + 1 of these, the last closing the last run, and
// an empty slot (key 0) has an empty run.
struct Bucket {
  uint32_t key;  // odd for a used slot; 0 for an empty one
  uint32_t begin;
};

// A range of the array a table indexes.
struct Run {
  uint32_t begin = 0;
  uint32_t end = 0;
};

// Where a key falls in a key filter of 2^(32 - shift) bits.
inline uint32_t filter_bit(uint32_t key, uint8_t shift) {
  return (key * 0x9e3779b1u) >> shift;
}

// An open-addressing table of buckets inside Data::buckets (its slots and
// the closing one), with a filter of a few bits per key inside
// Data::key_filters: nearly every token of an address is in no bucket, and
// the filter turns those away without touching the table, which is too
// large to stay in the cache.
struct Table {
  uint32_t begin = 0;
  uint32_t size = 0;    // a power of two, or 0
  uint32_t filter = 0;  // first word
  uint8_t filter_shift = 32;
};

// The rules of one kind: keyed by host (for "||host^" rules with options),
// keyed by a rare token, keyed by the hosts of the pages they are limited
// to (rules without a token, such as "*$script,domain=…"), and the rules
// that have none of these.
struct RuleIndex {
  Table hosts;
  Table tokens;
  Table pages;  // ranges of Data::page_rules
  uint32_t any_begin = 0;
  uint32_t any_end = 0;
};

enum IndexKind { kIndexImportant, kIndexBlock, kIndexAllow, kIndexSwitch, kIndexCount };

struct CosmeticRecord {
  uint32_t selector;
  uint32_t domain_off;
  uint16_t domain_count;
  uint16_t exception;
};

// Host sets for the plainest rules ("||host^" with no option): only the
// 64-bit key of the host is kept.
struct HostSet {
  std::vector<uint64_t> slots;  // power-of-two size, 0 for empty
  // As a Table's filter, over the keys' upper halves.
  std::vector<uint64_t> filter;
  uint8_t filter_shift = 32;

  void make_filter();
  bool contains(uint64_t key) const {
    if (slots.empty()) return false;
    if (!filter.empty()) {
      uint32_t bit = filter_bit(static_cast<uint32_t>(key >> 32), filter_shift);
      if (!((filter[bit >> 6] >> (bit & 63)) & 1)) return false;
    }
    size_t mask = slots.size() - 1;
    for (size_t i = key & mask;; i = (i + 1) & mask) {
      if (slots[i] == key) return true;
      if (slots[i] == 0) return false;
    }
  }
};

struct Engine::Data {
  // Network rules.
  std::vector<NetRecord> records;
  std::vector<Bucket> buckets;
  std::vector<uint32_t> page_rules;  // record indices: a rule limited to several pages is listed under each
  RuleIndex index[kIndexCount];
  HostSet plain_block;
  HostSet plain_allow;
  std::vector<uint64_t> conditions;  // condition keys; each record's own run is sorted
  std::string patterns;
  uint32_t regex_count = 0;
  uint32_t network_rules = 0;

  // Element hiding.
  std::string selectors;
  // Where each selector begins in `selectors`, and after the last one where
  // it ends: selector i runs to where selector i + 1 begins. Empty when
  // there is no selector.
  std::vector<uint32_t> selector_offs;
  std::vector<uint32_t> generic;  // unkeyed generic selectors
  Table class_table;              // ".name" / "#name" keys → ranges of class_ids
  std::vector<uint32_t> class_ids;
  std::vector<CosmeticRecord> specific;
  Table specific_table;  // host keys → ranges of specific_ids
  std::vector<uint32_t> specific_ids;
  std::vector<uint32_t> negated_only;  // specific records with "~" hosts only
  uint32_t cosmetic_rules = 0;

  // Derived from the arrays above by make_filters() when building, and
  // serialised with them so that loading stays a copy: the tables' key
  // filters (and the records' characters).
  std::vector<uint64_t> key_filters;
  // By regex slot: a run every match holds; made again when loading (few
  // rules are regexes).
  std::vector<RegexNeedle> regex_needles;

  // Compiled lazily: RE2 objects are not part of the serialised form.
  std::unique_ptr<std::atomic<re2::RE2*>[]> regexes;

  ~Data();
  void reset_regexes();
  // Lays out the derived arrays; after building.
  void make_filters();
  void make_needles();
  const re2::RE2* regex(const NetRecord& r) const;

  std::string_view pattern(const NetRecord& r) const {
    return std::string_view(patterns).substr(r.pattern_off, r.pattern_len);
  }
  size_t selector_count() const { return selector_offs.empty() ? 0 : selector_offs.size() - 1; }
  std::string_view selector(uint32_t id) const {
    return std::string_view(selectors).substr(selector_offs[id], selector_offs[id + 1] - selector_offs[id]);
  }
  // The run under `key`; empty when no slot holds it.
  Run find(const Table& t, uint32_t key) const {
    if (t.size == 0) return {};
    if (t.filter_shift < 32) {
      uint32_t bit = filter_bit(key, t.filter_shift);
      if (!((key_filters[t.filter + (bit >> 6)] >> (bit & 63)) & 1)) return {};
    }
    uint32_t mask = t.size - 1;
    for (uint32_t i = key & mask;; i = (i + 1) & mask) {
      const Bucket* b = &buckets[t.begin + i];
      if (b->key == key) return {b[0].begin, b[1].begin};
      if (b->key == 0) return {};
    }
  }
};

// Keys of the class/id table: the selector's first class or id with its
// leading "." or "#".
inline uint32_t class_key(char kind, std::string_view name) {
  uint32_t h = token_hash_step(kTokenSeed, static_cast<unsigned char>(kind));
  for (unsigned char c : name) h = token_hash_step(h, c);
  return token_hash_finish(h);
}

inline uint32_t host_bucket_key(uint64_t condition) {
  return static_cast<uint32_t>(condition >> 32) | 1u;
}

// Whether a run of sorted condition keys holds for a host.
bool conditions_hold(const uint64_t* conds, size_t count, const HostHashes& host);

// Whether one rule applies to a request. `host_label` is the host suffix
// through which a host-keyed rule was found (-1 for other rules).
bool record_matches(const Engine::Data& d, const NetRecord& r, const Request& q, int host_label);

// Calls `fn(record index, host label)` for every rule of an index that the
// request's host suffixes and tokens reach, until `fn` answers true.
template <class Fn>
bool for_each_candidate(const Engine::Data& d, const RuleIndex& index, const Request& q, Fn&& fn) {
  // Calls fn for the rules of the bucket under `key`, through `ids` when
  // the bucket's ranges index that array rather than the records.
  auto visit = [&](const Table& table, uint32_t key, int label, const std::vector<uint32_t>* ids) {
    Run run = d.find(table, key);
    for (uint32_t k = run.begin; k < run.end; ++k)
      if (fn(ids ? (*ids)[k] : k, label)) return true;
    return false;
  };
  const HostHashes& hosts = q.host_hashes();
  if (index.hosts.size)
    for (uint8_t i = 0; i < hosts.suffixes; ++i)
      if (visit(index.hosts, host_bucket_key(hosts.hash[i]), i, nullptr)) return true;
  if (index.tokens.size)
    for (size_t t = 0; t < q.token_count(); ++t)
      if (visit(index.tokens, q.tokens()[t], -1, nullptr)) return true;
  const HostHashes& page = q.source_hashes();
  if (index.pages.size)
    for (uint8_t i = 0; i < page.count; ++i)
      if (visit(index.pages, host_bucket_key(page.hash[i]), -1, &d.page_rules)) return true;
  for (uint32_t k = index.any_begin; k < index.any_end; ++k)
    if (fn(k, -1)) return true;
  return false;
}

}  // namespace orvel::adblock
