#pragma once

// Counts the program's heap: every allocation passes through the
// replacements of operator new and delete below. Include it in exactly one
// file of a measuring program.

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace orvel::bench {

// Every allocation of the program passes through here; the counts are the
// usable sizes the allocator handed out.
struct Heap {
  std::atomic<std::size_t> total{0};
  std::atomic<std::size_t> live{0};
  std::atomic<std::size_t> peak{0};

  void allocated(void* block) {
    const std::size_t size = malloc_usable_size(block);
    total += size;
    const std::size_t now = live += size;
    std::size_t high = peak;
    while (now > high && !peak.compare_exchange_weak(high, now)) {
    }
  }
  void freed(void* block) { live -= malloc_usable_size(block); }
  void restart() {
    total = 0;
    peak = live.load();
  }
};

inline Heap heap;

}  // namespace orvel::bench

// Not inlined: the compiler would otherwise see free() given a block from
// operator new and warn of a mismatch that the replacement makes right.
[[gnu::noinline]] void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  orvel::bench::heap.allocated(block);
  return block;
}

[[gnu::noinline]] void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  orvel::bench::heap.freed(block);
  std::free(block);
}

void* operator new[](std::size_t size) {
  return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}

void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}

void operator delete[](void* block) noexcept {
  operator delete(block);
}

void operator delete[](void* block, std::size_t) noexcept {
  operator delete(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
  operator delete(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
  operator delete(block);
}
