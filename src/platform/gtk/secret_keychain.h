#pragma once

#include "platform/keychain.h"

namespace orvel::platform {

// The desktop's Secret Service: each item is stored under the attributes
// "service" and "account" with a binary value.
class SecretKeychain : public Keychain {
 public:
  Result<std::optional<std::string>> read(const KeychainItem& item) override;
  Status add(const KeychainItem& item, std::string_view value) override;
  Status update(const KeychainItem& item, std::string_view value) override;
};

}  // namespace orvel::platform
