#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace orvel::adblock {

// The public-suffix rules keyed the way HostHashes keys a host's label
// suffixes, so a request's registrable domain comes from the hashes it
// computes anyway: a few table probes instead of a library call that
// rescans the host once per label.
class SuffixRules {
 public:
  enum Flag : uint8_t { kListed = 1, kWildcard = 2, kExceptionRule = 4 };

  // The rules of the shared public-suffix list, from the very text it was
  // read from; empty when that list is the library's own copy, so that
  // this table and the library never disagree.
  static const SuffixRules& shared();

  // Reads rules in the list's text form ("co.uk", "*.ck", "!www.ck");
  // comments, blank lines and rules beyond ASCII are left out (hosts that
  // could meet those are answered by the library).
  explicit SuffixRules(std::string_view text);
  SuffixRules() = default;

  bool empty() const { return used_ == 0; }
  // The most labels a public suffix can have: no rule makes a longer
  // suffix public (a wildcard adds one to its own).
  int depth() const { return depth_; }
  // The flags of the rule for a label suffix's condition key, 0 for none.
  // Most suffixes asked about ("example.com") are in no rule; a bit per
  // key turns them away before the table, which the cache does not hold.
  uint8_t flags(uint64_t key) const {
    if (slots_.empty()) return 0;
    uint32_t bit = static_cast<uint32_t>(key >> 32) >> filter_shift_;
    if (!((filter_[bit >> 6] >> (bit & 63)) & 1)) return 0;
    size_t mask = slots_.size() - 1;
    for (size_t i = (key >> 1) & mask;; i = (i + 1) & mask) {
      if (slots_[i].first == key) return slots_[i].second;
      if (slots_[i].first == 0) return 0;
    }
  }

 private:
  void add(uint64_t key, uint8_t flag);
  std::vector<std::pair<uint64_t, uint8_t>> slots_;
  std::vector<uint64_t> filter_;
  uint8_t filter_shift_ = 26;
  size_t used_ = 0;
  int depth_ = 0;
};

}  // namespace orvel::adblock
