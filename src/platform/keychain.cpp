/*
 * Reads the key from the store and, when no usable one is there, generates random bytes and saves
 * them before handing them out.
 */
#include "platform/keychain.h"

#include <algorithm>

#include "core/vault/random.h"

namespace orvel::platform {

KeychainItem data_key_item() {
  return {"Orvel Browser", "data-key"};
}

Result<vault::DataKey> fetch_data_key(Keychain& keychain) {
  const KeychainItem item = data_key_item();
  Result<std::optional<std::string>> stored = keychain.read(item);
  if (!stored.ok()) return stored.error();
  vault::DataKey key;
  if (stored->has_value() && (*stored)->size() == key.size()) {
    std::copy((*stored)->begin(), (*stored)->end(), key.begin());
    return key;
  }
  const std::string fresh = vault::random_bytes(key.size());
  // A value of the wrong length still occupies the item, so it is updated rather than added.
  const Status saved = stored->has_value() ? keychain.update(item, fresh) : keychain.add(item, fresh);
  // A key that was not saved is never returned, since a later run could not fetch it again.
  if (!saved.ok()) return saved.error();
  std::copy(fresh.begin(), fresh.end(), key.begin());
  return key;
}

vault::KeyFetcher keychain_key_fetcher(Keychain& keychain) {
  return [&keychain] { return fetch_data_key(keychain); };
}

}  // namespace orvel::platform
