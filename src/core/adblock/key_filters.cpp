// What the engine derives from its arrays when it is built: the
// key filters beside its tables (eight bits per key, so that about one
// absent key in eight still reaches its table) and each rule's characters.
#include <bit>

#include "core/adblock/engine_data.h"
#include "core/adblock/filter.h"
#include "core/adblock/regex_tokens.h"

namespace orvel::adblock {

namespace {

uint8_t shift_for(size_t keys) {
  size_t bits = 64;
  while (bits < keys * 8 && bits < (size_t{1} << 31)) bits <<= 1;
  return static_cast<uint8_t>(32 - std::countr_zero(bits));
}

}  // namespace

void HostSet::make_filter() {
  filter.clear();
  filter_shift = 32;
  size_t keys = 0;
  for (uint64_t k : slots) keys += k != 0;
  if (keys == 0) return;
  filter_shift = shift_for(keys);
  filter.assign((size_t{1} << (32 - filter_shift)) / 64, 0);
  for (uint64_t k : slots) {
    if (k == 0) continue;
    uint32_t bit = filter_bit(static_cast<uint32_t>(k >> 32), filter_shift);
    filter[bit >> 6] |= uint64_t{1} << (bit & 63);
  }
}

void Engine::Data::make_filters() {
  key_filters.clear();
  auto lay_out = [&](Table& t) {
    t.filter = 0;
    t.filter_shift = 32;
    size_t keys = 0;
    for (uint32_t i = 0; i < t.size; ++i) keys += buckets[t.begin + i].key != 0;
    if (keys == 0) return;
    t.filter = static_cast<uint32_t>(key_filters.size());
    t.filter_shift = shift_for(keys);
    key_filters.resize(key_filters.size() + (size_t{1} << (32 - t.filter_shift)) / 64, 0);
    for (uint32_t i = 0; i < t.size; ++i) {
      uint32_t key = buckets[t.begin + i].key;
      if (key == 0) continue;
      uint32_t bit = filter_bit(key, t.filter_shift);
      key_filters[t.filter + (bit >> 6)] |= uint64_t{1} << (bit & 63);
    }
  };
  for (RuleIndex& kind : index) {
    lay_out(kind.hosts);
    lay_out(kind.tokens);
    lay_out(kind.pages);
  }
  lay_out(class_table);
  lay_out(specific_table);
  plain_block.make_filter();
  plain_allow.make_filter();
  make_needles();

  // A pattern's characters, lower-cased, are in the lower-cased address of
  // any request it matches; "*" and "^" stand for others.
  for (NetRecord& r : records) {
    if (r.flags & kRegex) {
      r.chars = regex_chars(pattern(r), r.flags & kMatchCase);
      continue;
    }
    uint64_t chars = 0;
    for (char c : pattern(r))
      if (c != '*' && c != '^') chars |= char_bit(ascii_lower(static_cast<unsigned char>(c)));
    r.chars = chars;
  }
}

void Engine::Data::make_needles() {
  regex_needles.assign(regex_count, RegexNeedle{});
  for (const NetRecord& r : records)
    if ((r.flags & kRegex) && r.regex_slot < regex_count) {
      RegexNeedle& needle = regex_needles[r.regex_slot];
      needle = regex_needle(pattern(r), r.flags & kMatchCase);
      needle.shortest = regex_min_length(pattern(r));
    }
}

}  // namespace orvel::adblock
