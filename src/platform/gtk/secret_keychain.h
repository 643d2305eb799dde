#pragma once

#include <chrono>

#include "platform/keychain.h"

namespace orvel::platform {

// How long one call may wait for the Secret Service. A keyring that shows
// a prompt waits for it for ever; past this the run goes on without the
// key, as without a keyring.
inline constexpr std::chrono::seconds kKeyringAnswerLimit{15};

// The desktop's Secret Service: each item is stored under the attributes
// "service" and "account" with a binary value. Every call waits at most
// `limit` for its answer and fails after it, leaving the item as it is.
class SecretKeychain : public Keychain {
 public:
  explicit SecretKeychain(std::chrono::milliseconds limit = kKeyringAnswerLimit) : limit_(limit) {}

  Result<std::optional<std::string>> read(const KeychainItem& item) override;
  Status add(const KeychainItem& item, std::string_view value) override;
  Status update(const KeychainItem& item, std::string_view value) override;

 private:
  std::chrono::milliseconds limit_;
};

}  // namespace orvel::platform
