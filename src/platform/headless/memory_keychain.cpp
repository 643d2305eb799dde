/*
 * Implements the store as a map keyed by service and account, with one mutex guarding the map and
 * both counters. The overridden operations count themselves and then honour a preset failure
 * before touching the items, whereas put() and value() skip both steps.
 */
#include "platform/headless/memory_keychain.h"

namespace orvel::platform {

Result<std::optional<std::string>> MemoryKeychain::read(const KeychainItem& item) {
  std::lock_guard lock(mutex_);
  // Counted before the failure check, so failed reads are included.
  ++reads_;
  if (read_failure) return fail(*read_failure);
  const auto found = items_.find(key_of(item));
  // A missing item is a success holding nothing, which callers can tell apart from a failure.
  if (found == items_.end()) return std::optional<std::string>();
  return std::optional<std::string>(found->second);
}

Status MemoryKeychain::add(const KeychainItem& item, std::string_view value) {
  std::lock_guard lock(mutex_);
  ++writes_;
  if (add_failure) return fail(*add_failure);
  // emplace leaves an existing value untouched, so a duplicate add changes nothing.
  if (!items_.emplace(key_of(item), std::string(value)).second) return fail("the item already exists");
  return {};
}

Status MemoryKeychain::update(const KeychainItem& item, std::string_view value) {
  std::lock_guard lock(mutex_);
  ++writes_;
  if (update_failure) return fail(*update_failure);
  const auto found = items_.find(key_of(item));
  if (found == items_.end()) return fail("the item could not be found");
  found->second = std::string(value);
  return {};
}

void MemoryKeychain::put(const KeychainItem& item, std::string value) {
  std::lock_guard lock(mutex_);
  items_[key_of(item)] = std::move(value);
}

std::optional<std::string> MemoryKeychain::value(const KeychainItem& item) const {
  std::lock_guard lock(mutex_);
  const auto found = items_.find(key_of(item));
  if (found == items_.end()) return std::nullopt;
  return found->second;
}

int MemoryKeychain::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

int MemoryKeychain::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

}  // namespace orvel::platform
