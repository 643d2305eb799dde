#pragma once

// Which blocks of consecutive rows may hold a text: for every block of
// `rows_per_block` rows, one bit per hashed trigram (three bytes in a row
// of a row's texts) that some row of the block has. A text's trigrams all
// set in a block is needed for a row there to hold it; a bit never goes,
// so a row that changed only makes its block looked at in vain. The bits
// of 64 blocks lie together, a word per trigram, so that the rows of a
// block note their trigrams in memory near each other.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvel::history {

class GramBlocks {
 public:
  explicit GramBlocks(std::size_t rows_per_block) : rows_per_block_(rows_per_block) {}

  std::size_t rows_per_block() const { return rows_per_block_; }
  // Notes the trigrams of `text`, a text of row `row`.
  void add(std::size_t row, std::string_view text);
  void clear();

  // One bit per block, a word per 64, set where a row may hold `text`:
  // every block for a text shorter than three bytes.
  std::vector<uint64_t> blocks_with(std::string_view text) const;
  std::size_t block_count() const { return blocks_; }

  // Calls `visit(first, end)` for the rows of each block set in `blocks`,
  // in order, with `end` at most `rows`, the number of rows there are.
  template <class Visit>
  void for_each_row_range(const std::vector<uint64_t>& blocks, std::size_t rows, Visit&& visit) const {
    for (std::size_t w = 0; w < blocks.size(); ++w) {
      for (uint64_t bits = blocks[w]; bits != 0; bits &= bits - 1) {
        const std::size_t block = w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
        const std::size_t first = block * rows_per_block_;
        const std::size_t end = first + rows_per_block_ < rows ? first + rows_per_block_ : rows;
        if (first < end) visit(first, end);
      }
    }
  }
  // Bytes held.
  std::size_t size_in_bytes() const { return bits_.capacity() * sizeof(uint64_t); }

 private:
  static constexpr unsigned kBucketBits = 16;
  static constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;

  std::size_t rows_per_block_;
  std::size_t blocks_ = 0;  // that hold a row
  // kBuckets words for each 64 blocks.
  std::vector<uint64_t> bits_;
};

}  // namespace orvel::history
