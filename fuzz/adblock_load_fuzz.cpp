// Bytes read from the engine cache file: loading must refuse damaged or
// foreign bytes and never read out of bounds; an engine that loads must
// answer queries safely.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/adblock/engine.h"
#include "core/adblock/hash.h"

namespace {

void try_load(std::string_view bytes) {
  using namespace orvel::adblock;
  auto loaded = Engine::deserialize(bytes);
  if (!loaded.ok()) return;
  Request request;
  if (request.assign("https://ads.example.com/banner/ad.js?x=1", "https://www.example.com/", kTypeScript, kMethodGet))
    (void)loaded->check(request);
  (void)loaded->page_cosmetics("https://www.example.com/page");
  (void)loaded->class_id_selectors({"ad", "banner"}, {"ad"}, {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try_load(bytes);
  // The checksum stops nearly every mutation at the door; a second try with
  // the header's size and checksum made to fit reaches the payload checks.
  constexpr size_t kHeader = 32;
  if (size < kHeader) return 0;
  std::string fixed(bytes);
  uint64_t payload = size - kHeader;
  uint64_t sum = orvel::adblock::checksum64(data + kHeader, payload);
  std::memcpy(fixed.data() + 16, &payload, 8);
  std::memcpy(fixed.data() + 24, &sum, 8);
  try_load(fixed);
  return 0;
}
