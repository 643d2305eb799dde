#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/result.h"

namespace orvel::vault {

inline constexpr std::size_t data_key_size = 32;
using DataKey = std::array<unsigned char, data_key_size>;

// Reads the key from the system's secret store, or makes and stores one.
using KeyFetcher = std::function<Result<DataKey>()>;

// The run's data key: not yet loaded, empty (no key this run) or holding the
// key. The first thread that needs it loads it; threads that need it
// meanwhile wait; later readers take it without a lock. A load that stops
// with a broken invariant leaves the slot not loaded, so the next use tries
// again.
class KeySlot {
 public:
  explicit KeySlot(KeyFetcher fetcher);
  KeySlot(const KeySlot&) = delete;
  KeySlot& operator=(const KeySlot&) = delete;

  std::optional<DataKey> get();
  bool loaded() const { return state_.load(std::memory_order_acquire) != State::not_loaded; }

 private:
  enum class State { not_loaded, empty, holding };
  void load();

  KeyFetcher fetcher_;
  std::mutex loading_;
  std::atomic<State> state_{State::not_loaded};
  DataKey key_{};
};

// Sets where the process-wide slot takes its key from and empties it. The
// program calls it once at start-up, before any thread needs the key; tests
// call it to start over. Until it is called the run has no key source.
void install_key_fetcher(KeyFetcher fetcher);

// The key, loading it on the first call of the run.
std::optional<DataKey> data_key();

// True once the process-wide slot has been loaded (with or without a key).
bool data_key_loaded();

}  // namespace orvel::vault
