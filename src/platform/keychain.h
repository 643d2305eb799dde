#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/vault/data_key.h"

namespace orvel::platform {

// One generic-password item of the system's secret store, named by a
// service and an account.
struct KeychainItem {
  std::string service;
  std::string account;
};

// The system's secret store, reduced to the three operations the browser
// needs for its data key.
class Keychain {
 public:
  virtual ~Keychain() = default;

  // The item's value; nothing when the item does not exist; a failure with
  // the store's message when the store cannot be asked (locked, refused,
  // unreachable).
  virtual Result<std::optional<std::string>> read(const KeychainItem& item) = 0;
  // Adds a new item holding `value`.
  virtual Status add(const KeychainItem& item, std::string_view value) = 0;
  // Replaces the value of the existing item.
  virtual Status update(const KeychainItem& item, std::string_view value) = 0;
};

// The item that holds the browser's data key.
KeychainItem data_key_item();

// The stored data key, or a new one made and stored when the item is absent
// or holds a value of another length. A failure to read the item is passed
// on without touching it: it may still hold the key of existing sealed files.
Result<vault::DataKey> fetch_data_key(Keychain& keychain);

// A key source for vault::install_key_fetcher that asks `keychain`, which
// must outlive the run.
vault::KeyFetcher keychain_key_fetcher(Keychain& keychain);

}  // namespace orvel::platform
