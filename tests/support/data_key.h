#pragma once

#include <optional>

#include "core/vault/data_key.h"

namespace orvel::testing {

inline vault::DataKey test_key(unsigned char fill = 0x42) {
  vault::DataKey key;
  key.fill(fill);
  key[0] = 0x01;
  return key;
}

// Starts the run's key slot over: with the given key, or with no key.
inline void use_data_key(std::optional<vault::DataKey> key) {
  vault::install_key_fetcher([key]() -> Result<vault::DataKey> {
    if (key) return *key;
    return fail("no secret store in this test");
  });
}

}  // namespace orvel::testing
