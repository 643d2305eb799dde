/*
 * Keeps a bitmap of hashed trigrams that rules out blocks of rows before a search reads them.
 * Adding a text sets its block's bit in each trigram's word; a lookup ANDs those words slab by
 * slab.
 */
#include "core/history/gram_blocks.h"

#include <algorithm>

namespace orvel::history {
namespace {

// The three bytes at `at`, spread over the buckets.
std::size_t bucket_at(std::string_view text, std::size_t at, unsigned bucket_bits) {
  const uint64_t gram = uint64_t{static_cast<unsigned char>(text[at])} |
                        uint64_t{static_cast<unsigned char>(text[at + 1])} << 8 |
                        uint64_t{static_cast<unsigned char>(text[at + 2])} << 16;
  // The product's top bits pick the bucket: 16 of them give 0 to 65535, within one slab.
  return static_cast<std::size_t>((gram * 0x9E3779B97F4A7C15ull) >> (64 - bucket_bits));
}

}  // namespace

void GramBlocks::add(std::size_t row, std::string_view text) {
  const std::size_t block = row / rows_per_block_;
  blocks_ = std::max(blocks_, block + 1);
  const std::size_t slabs = (blocks_ + 63) / 64;
  if (bits_.size() < slabs * kBuckets) {
    // Just what is needed: 512 KiB for each 64 blocks.
    bits_.reserve(slabs * kBuckets);
    // Slabs are appended whole, so growing leaves the older words at their places.
    bits_.resize(slabs * kBuckets, 0);
  }
  uint64_t* slab = bits_.data() + (block / 64) * kBuckets;
  const uint64_t bit = uint64_t{1} << (block % 64);
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) slab[bucket_at(text, i, kBucketBits)] |= bit;
}

void GramBlocks::clear() {
  blocks_ = 0;
  bits_.clear();
}

std::vector<uint64_t> GramBlocks::blocks_with(std::string_view text) const {
  std::vector<uint64_t> out((blocks_ + 63) / 64, ~uint64_t{0});
  if (out.empty()) return out;
  // With 70 blocks the second word starts as 0x3F. A multiple of 64 must skip this, or the mask
  // would be 0.
  if (blocks_ % 64 != 0) out.back() = (uint64_t{1} << (blocks_ % 64)) - 1;
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    const std::size_t bucket = bucket_at(text, i, kBucketBits);
    for (std::size_t w = 0; w < out.size(); ++w) out[w] &= bits_[w * kBuckets + bucket];
  }
  return out;
}

}  // namespace orvel::history
