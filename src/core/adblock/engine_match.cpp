// The network check: bucket look-ups by host and token, then the rules of
// each bucket in turn, cheapest conditions first.
#include <re2/re2.h>

#include <algorithm>

#include "core/adblock/engine_data.h"
#include "core/adblock/pattern.h"

namespace orvel::adblock {

// Decides whether a host meets a list of hashed conditions: bit 0 of an entry marks a negated one
// and the other bits are the hash. A negated hit rejects at once, whatever else hits; otherwise a
// list with a positive entry needs a positive hit, and a list of negated entries alone passes.
// With a.com and ~ads.a.com, a host carrying both hashes fails and one carrying just the first
// passes.
bool conditions_hold(const uint64_t* conds, size_t count, const HostHashes& host) {
  bool positive = false, hit = false;
  if (count <= 8) {
    for (size_t i = 0; i < count; ++i) {
      uint64_t c = conds[i];
      bool negated = c & 1;
      positive = positive || !negated;
      if (host.contains(c & ~1ull)) {
        if (negated) return false;
        hit = true;
      }
    }
    return !positive || hit;
  }
  // Longer lists are searched by binary search and must therefore be sorted. That search does not
  // visit all entries, so whether a positive one exists is found out first.
  for (size_t i = 0; i < count && !positive; ++i) positive = !(conds[i] & 1);
  for (uint8_t j = 0; j < host.count; ++j) {
    uint64_t h = host.hash[j];
    const uint64_t* at = std::lower_bound(conds, conds + count, h);
    // The plain hash h sorts directly before its negated form h|1, so starting at h meets both
    // forms and any duplicates.
    for (; at != conds + count && (*at & ~1ull) == h; ++at) {
      if (*at & 1) return false;
      hit = true;
    }
  }
  return !positive || hit;
}

// The slots own their compiled regexes through raw pointers. Slots still null need no check, since
// deleting null does nothing.
Engine::Data::~Data() {
  if (!regexes) return;
  for (uint32_t i = 0; i < regex_count; ++i) delete regexes[i].load();
}

// regex_count must be set before this call, as it sizes the array. A null slot is what regex()
// reads as "not compiled yet".
void Engine::Data::reset_regexes() {
  regexes = std::make_unique<std::atomic<re2::RE2*>[]>(regex_count);
  for (uint32_t i = 0; i < regex_count; ++i) regexes[i].store(nullptr);
}

// A regex rule is compiled the first time a request reaches it; most never
// are, which keeps building and loading fast.
const re2::RE2* Engine::Data::regex(const NetRecord& r) const {
  std::atomic<re2::RE2*>& slot = regexes[r.regex_slot];
  // The acquire load pairs with the release half of the exchange below, so a thread that sees the
  // pointer also sees the finished RE2 behind it.
  re2::RE2* re = slot.load(std::memory_order_acquire);
  if (re) return re;
  RE2::Options options;
  options.set_log_errors(false);
  options.set_case_sensitive(r.flags & kMatchCase);
  // A pattern that does not fit this memory budget gives an RE2 whose ok() is false, which
  // record_matches treats as no match.
  options.set_max_mem(1 << 20);
  auto fresh = std::make_unique<re2::RE2>(pattern(r), options);
  re2::RE2* expected = nullptr;
  // Threads may compile the same rule at once, but one pointer gets stored. A loser frees its own
  // copy and returns the winner's, which the failed exchange wrote to expected. The strong form
  // matters: a spurious failure would leave expected null.
  if (slot.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) return fresh.release();
  return expected;
}

bool record_matches(const Engine::Data& d, const NetRecord& r, const Request& q, int host_label) {
  if (!(r.types & q.type()) || !(r.methods & q.method())) return false;
  bool third = (r.flags & kStrictParty) ? q.strict_third_party() : q.third_party();
  if (!(r.flags & (third ? kThirdParty : kFirstParty))) return false;
  // Rejects when the rule needs a character bit that the URL lacks: needed 0b0110 against present
  // 0b0100 leaves 0b0010, so the pattern is not tried.
  if (r.chars & ~q.url_chars()) return false;
  // Both condition lists lie back to back in one array: with domain_off 10 and domain_count 3, the
  // targets start at 13.
  const uint64_t* conds = d.conditions.data() + r.domain_off;
  if (r.domain_count && !conditions_hold(conds, r.domain_count, q.source_hashes())) return false;
  if (r.target_count && !conditions_hold(conds + r.domain_count, r.target_count, q.host_hashes())) return false;
  std::string_view pattern = d.pattern(r);
  if (r.flags & kPureHost) {
    if (host_label < 0) return false;
    // start[] is relative to the host, so the view runs from that label to the end of the host:
    // start 2 in "a.ads.com" gives "ads.com". Comparing the text settles what a hash look-up alone
    // cannot.
    std::string_view suffix = q.url_lower().substr(q.host_begin() + q.host_hashes().start[host_label],
                                                   q.host_end() - q.host_begin() - q.host_hashes().start[host_label]);
    return suffix == pattern;
  }
  if (r.flags & kRegex) {
    // A plain search for a run the regex needs costs a fraction of the regex.
    const RegexNeedle& needle = d.regex_needles[r.regex_slot];
    if (q.url().size() < needle.shortest) return false;
    std::string_view url = needle.exact ? q.url() : q.url_lower();
    auto holds = [&](const std::string& run) { return url.find(run) != std::string_view::npos; };
    // Every run, not only the longest: that is often a site's common
    // prefix, and the others tell its addresses apart.
    if (!std::all_of(needle.runs.begin(), needle.runs.end(), holds)) return false;
    // Each entry of any is a group of runs. At least one group must be present in full, so {ab,
    // cd} and {ef} accept a URL with "ef" but not one with "ab" alone.
    if (!needle.any.empty() && std::none_of(needle.any.begin(), needle.any.end(), [&](const auto& runs) {
          return std::all_of(runs.begin(), runs.end(), holds);
        }))
      return false;
    const re2::RE2* re = d.regex(r);
    // A regex that failed to compile stays in its slot and matches nothing, so it is not compiled
    // again for later requests.
    return re->ok() && re2::RE2::PartialMatch(q.url(), *re);
  }
  std::string_view url = (r.flags & kMatchCase) ? q.url() : q.url_lower();
  return match_pattern(pattern, r.flags, url, q.host_begin(), q.host_end());
}

namespace {

// The first rule of an index that matches the request, or null.
const NetRecord* find_match(const Engine::Data& d, const RuleIndex& index, const Request& q) {
  const NetRecord* found = nullptr;
  for_each_candidate(d, index, q, [&](uint32_t k, int label) {
    if (!record_matches(d, d.records[k], q, label)) return false;
    found = &d.records[k];
    return true;
  });
  return found;
}

// Plain "||host^" rules carry no option, so they apply to every type a rule
// without types covers.
bool plain_host_match(const HostSet& set, const Request& q) {
  // Pop-up requests stop here, because kDefaultTypes leaves them out; they can still match through
  // the indexed rules.
  if (set.slots.empty() || !(q.type() & kDefaultTypes)) return false;
  const HostHashes& hosts = q.host_hashes();
  for (uint8_t i = 0; i < hosts.suffixes; ++i)
    if (set.contains(hosts.hash[i])) return true;
  return false;
}

}  // namespace

// Important rules are tried first and return before exceptions are looked at, so no exception can
// undo them. Exceptions are searched only once a blocking rule has matched, which spares unblocked
// requests that work. For an excepted request filter stays true while matched becomes false, so a
// caller can tell it from one that no rule touched.
NetworkCheck Engine::check(const Request& q) const {
  NetworkCheck out;
  const Data& d = *d_;
  if (const NetRecord* r = find_match(d, d.index[kIndexImportant], q)) {
    out.matched = out.filter = out.important = true;
    out.redirect = r->redirect;
    return out;
  }
  // The set look-up is cheaper than walking buckets. When it hits, the block index is skipped and
  // redirect is not taken from any rule.
  bool blocked = plain_host_match(d.plain_block, q);
  if (!blocked) {
    if (const NetRecord* r = find_match(d, d.index[kIndexBlock], q)) {
      blocked = true;
      out.redirect = r->redirect;
    }
  }
  if (!blocked) return out;
  out.filter = true;
  out.exception = plain_host_match(d.plain_allow, q) || find_match(d, d.index[kIndexAllow], q);
  out.matched = !out.exception;
  if (out.exception) out.redirect = false;
  return out;
}

Engine::Engine() : d_(std::make_unique<Data>()) {
  d_->reset_regexes();
}
// Takes ownership of data. The other methods dereference d_ without a check, so it must not be
// null, and an engine that was moved from must not be queried.
Engine::Engine(std::unique_ptr<Data> data) : d_(std::move(data)) {}
Engine::~Engine() = default;
Engine::Engine(Engine&&) noexcept = default;
Engine& Engine::operator=(Engine&&) noexcept = default;

size_t Engine::network_rule_count() const {
  return d_->network_rules;
}
size_t Engine::cosmetic_rule_count() const {
  return d_->cosmetic_rules;
}

// An estimate from reserved capacity rather than used size. Compiled regexes and the heap memory
// of the needle strings are not included.
size_t Engine::memory_bytes() const {
  const Data& d = *d_;
  return d.records.capacity() * sizeof(NetRecord) + d.buckets.capacity() * sizeof(Bucket) +
         d.page_rules.capacity() * 4 +
         (d.plain_block.slots.capacity() + d.plain_allow.slots.capacity() + d.conditions.capacity()) * 8 +
         (d.key_filters.capacity() + d.plain_block.filter.capacity() + d.plain_allow.filter.capacity()) * 8 +
         d.patterns.capacity() + d.selectors.capacity() + d.selector_offs.capacity() * 4 +
         (d.generic.capacity() + d.class_ids.capacity() + d.specific_ids.capacity() + d.negated_only.capacity()) * 4 +
         d.specific.capacity() * sizeof(CosmeticRecord) + d.regex_needles.capacity() * sizeof(RegexNeedle) +
         d.regex_count * sizeof(void*) + sizeof(Data);
}

}  // namespace orvel::adblock
