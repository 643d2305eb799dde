// Stored files come from disk as they are: opening must never crash, and
// whatever is sealed opens back to itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/result.h"
#include "core/vault/sealed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvel::vault;
  DataKey key;
  key.fill(0x5a);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)open_sealed_with(&key, bytes);
  (void)open_sealed_with(nullptr, bytes);
  ReadResult again = open_sealed_with(&key, seal_with(key, bytes));
  if (!again.ok() || again.value() != bytes) orvel::broken_invariant("sealed content did not open to itself");
  return 0;
}
