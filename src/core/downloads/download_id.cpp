#include "core/downloads/download_id.h"

#include <atomic>

namespace orvel::downloads {
namespace {

// Every producer of a record, on whatever thread, takes its id here; a
// counter per caller could hand out the same id twice.
std::atomic<uint64_t> next_id{1};

}  // namespace

uint64_t next_download_id() {
  return next_id.fetch_add(1, std::memory_order_relaxed);
}

void raise_next_download_id(uint64_t at_least) {
  uint64_t current = next_id.load(std::memory_order_relaxed);
  while (current < at_least && !next_id.compare_exchange_weak(current, at_least, std::memory_order_relaxed)) {
  }
}

}  // namespace orvel::downloads
