#pragma once

// How much one import run may take from another browser's files. A profile
// is somebody else's data: a damaged or crafted one must not make the run
// build more than a bounded tree, whatever its rows or nodes claim.

#include <cstddef>

namespace orvel::imports {

// Bookmarks and folders one run takes, over all the files it reads (the
// top-level folders the run files them under are not counted).
inline constexpr size_t kMaxImportNodes = 1'000'000;

// The nodes a run may still make, handed from reader to reader.
class NodeBudget {
 public:
  explicit NodeBudget(size_t nodes = kMaxImportNodes) : left_(nodes), limit_(nodes) {}

  // Takes one node; false once none is left, and from then on the budget
  // remembers that something was left out.
  bool take() {
    if (left_ == 0) {
      exhausted_ = true;
      return false;
    }
    --left_;
    return true;
  }

  // Whether a node was refused: the reading stopped short.
  bool exhausted() const { return exhausted_; }
  size_t limit() const { return limit_; }

 private:
  size_t left_;
  size_t limit_;
  bool exhausted_ = false;
};

}  // namespace orvel::imports
