/*
 * Turns the text of the public-suffix list into an open-addressing hash table with a bit filter in
 * front of it. The constructor first collects a key and a flag per accepted line, since both
 * tables are sized from the number of rules, then fills them through add(). Lookups in flags()
 * test the filter first and repeat the same probe sequence, so index, step and shift have to match
 * on both sides.
 */
#include "core/adblock/suffix_rules.h"

#include <algorithm>
#include <string>

#include "core/adblock/hash.h"
#include "core/adblock/request.h"
#include "core/omnibox/public_suffix.h"

namespace orvel::adblock {

const SuffixRules& SuffixRules::shared() {
  // Built once, on the first call; without a list the table stays empty.
  static const SuffixRules rules = [] {
    const omnibox::PublicSuffixList* list = omnibox::PublicSuffixList::shared();
    return list ? SuffixRules(list->text()) : SuffixRules();
  }();
  return rules;
}

SuffixRules::SuffixRules(std::string_view text) {
  std::vector<std::pair<uint64_t, uint8_t>> rules;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    // A rule is the line's first word.
    size_t end = line.find_first_of(" \t\r");
    if (end != std::string_view::npos) line = line.substr(0, end);
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    uint8_t flag = kListed;
    if (line.rfind("!", 0) == 0) {
      flag = kExceptionRule;
      line.remove_prefix(1);
    } else if (line.rfind("*.", 0) == 0) {
      flag = kWildcard;
      line.remove_prefix(2);
    }
    bool plain = !line.empty();
    for (char c : line)
      plain = plain && static_cast<unsigned char>(c) < 0x80 &&
              ascii_lower(static_cast<unsigned char>(c)) == static_cast<unsigned char>(c);
    if (!plain) continue;
    rules.emplace_back(condition_key(host_hash(line)), flag);
    // The "*." was cut off above, so a wildcard counts one label more: "*.ck" is hashed as "ck"
    // but gives a depth of 2.
    int labels = 1 + static_cast<int>(std::count(line.begin(), line.end(), '.')) + (flag == kWildcard ? 1 : 0);
    depth_ = std::max(depth_, labels);
  }
  // A power of two, so that size - 1 works as a mask, and at least twice the rules, so that every
  // probe meets a free slot and ends: 10,000 rules get 32,768 slots.
  size_t size = 16;
  while (size < rules.size() * 2) size <<= 1;
  slots_.assign(size, {0, 0});
  // Eight bits of filter per rule, from the keys' upper halves (the table
  // is indexed by their lower bits).
  size_t bits = 64;
  filter_shift_ = 26;
  // The shift stays at 32 minus the log2 of the bits, so a key's upper half always lands inside
  // the filter: 10,000 rules give 131,072 bits and a shift of 15.
  while (bits < rules.size() * 8) {
    bits <<= 1;
    --filter_shift_;
  }
  filter_.assign(bits / 64, 0);
  for (const auto& [key, flag] : rules) {
    add(key, flag);
    uint32_t bit = static_cast<uint32_t>(key >> 32) >> filter_shift_;
    filter_[bit >> 6] |= uint64_t{1} << (bit & 63);
  }
}

void SuffixRules::add(uint64_t key, uint8_t flag) {
  // Key 0 marks a free slot, so it cannot be stored.
  if (key == 0) return;
  size_t mask = slots_.size() - 1;
  // Bit 0 is clear in every condition key, so it is shifted out before indexing.
  for (size_t i = (key >> 1) & mask;; i = (i + 1) & mask) {
    if (slots_[i].first == key) {
      // Rules of the same name share one slot: "ck" and "*.ck" together give flags 3.
      slots_[i].second |= flag;
      return;
    }
    if (slots_[i].first == 0) {
      slots_[i] = {key, flag};
      ++used_;
      return;
    }
  }
}

}  // namespace orvel::adblock
