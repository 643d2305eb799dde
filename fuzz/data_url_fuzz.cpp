// Reads arbitrary bytes as the data: address of an image to save: never
// out of bounds, and what it decodes to is no longer than the address.
// A Base64 address decodes the same way whatever white space breaks it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/mediasave/data_url.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const std::string& address :
       {std::string(input), "data:" + std::string(input), "data:image/png;base64," + std::string(input)}) {
    auto bytes = orvel::mediasave::decode_data_url(address);
    if (bytes) check(bytes->size() <= address.size());
    const std::string_view shown = orvel::mediasave::shown_image_address(address);
    check(shown.size() <= address.size());
  }

  const std::string plain = "data:image/png;base64," + std::string(input);
  std::string broken = "data:image/png;base64,";
  for (size_t i = 0; i < input.size(); ++i) {
    broken += input[i];
    if (i % 3 == 2) broken += "\r\n ";
  }
  auto a = orvel::mediasave::decode_data_url(plain);
  auto b = orvel::mediasave::decode_data_url(broken);
  check(a.ok() == b.ok());
  if (a && b) check(*a == *b);
  return 0;
}
