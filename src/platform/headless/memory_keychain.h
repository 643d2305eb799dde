#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/keychain.h"

namespace orvel::platform {

// A secret store held in memory, for tests: items can be seeded and
// inspected, and each operation can be made to fail with a message.
class MemoryKeychain : public Keychain {
 public:
  Result<std::optional<std::string>> read(const KeychainItem& item) override;
  Status add(const KeychainItem& item, std::string_view value) override;
  Status update(const KeychainItem& item, std::string_view value) override;

  void put(const KeychainItem& item, std::string value);
  std::optional<std::string> value(const KeychainItem& item) const;

  // A message set here makes the operation fail with it.
  std::optional<std::string> read_failure;
  std::optional<std::string> add_failure;
  std::optional<std::string> update_failure;

  int reads() const;
  int writes() const;

 private:
  using Key = std::pair<std::string, std::string>;
  static Key key_of(const KeychainItem& item) { return {item.service, item.account}; }

  mutable std::mutex mutex_;
  std::map<Key, std::string> items_;
  int reads_ = 0;
  int writes_ = 0;
};

}  // namespace orvel::platform
