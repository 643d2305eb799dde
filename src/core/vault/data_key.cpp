#include "core/vault/data_key.h"

#include <fmt/format.h>
#include <chrono>

#include "core/log/log.h"

namespace orvel::vault {
namespace {

constexpr std::string_view target = "orvel_browser::core::vault";

Result<DataKey> no_key_source() {
  return fail("không có kho khoá");
}

// The process-wide slot. Replaced only by install_key_fetcher, which runs
// before any other thread uses the key; the old slot is kept alive so that
// nothing ever points at a destroyed one.
std::atomic<KeySlot*> process_slot{nullptr};

KeySlot& current_slot() {
  KeySlot* slot = process_slot.load(std::memory_order_acquire);
  if (slot != nullptr) return *slot;
  static KeySlot fallback(no_key_source);
  KeySlot* expected = nullptr;
  process_slot.compare_exchange_strong(expected, &fallback, std::memory_order_acq_rel);
  return *process_slot.load(std::memory_order_acquire);
}

}  // namespace

KeySlot::KeySlot(KeyFetcher fetcher) : fetcher_(std::move(fetcher)) {}

std::optional<DataKey> KeySlot::get() {
  if (state_.load(std::memory_order_acquire) == State::not_loaded) load();
  if (state_.load(std::memory_order_acquire) == State::holding) return key_;
  return std::nullopt;
}

void KeySlot::load() {
  std::lock_guard lock(loading_);
  if (state_.load(std::memory_order_relaxed) != State::not_loaded) return;
  log::info(target, "khoá mã hoá: đang lấy");
  const auto start = std::chrono::steady_clock::now();
  Result<DataKey> fetched = fetcher_();
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  log::info(target, fmt::format("khoá mã hoá: xong sau {} ms ({})", elapsed.count(), fetched.ok() ? "có" : "lỗi"));
  if (!fetched.ok()) {
    log::error(target, fmt::format("không lấy được khoá mã hoá dữ liệu: {}", fetched.message()));
    state_.store(State::empty, std::memory_order_release);
    return;
  }
  key_ = *fetched;
  state_.store(State::holding, std::memory_order_release);
}

void install_key_fetcher(KeyFetcher fetcher) {
  // Slots are small and installed a handful of times per process (once in
  // the program); keeping them alive makes a stale reference harmless.
  static std::mutex installing;
  static std::vector<std::unique_ptr<KeySlot>> slots;
  std::lock_guard lock(installing);
  slots.push_back(std::make_unique<KeySlot>(std::move(fetcher)));
  process_slot.store(slots.back().get(), std::memory_order_release);
}

std::optional<DataKey> data_key() {
  return current_slot().get();
}

bool data_key_loaded() {
  return current_slot().loaded();
}

}  // namespace orvel::vault
