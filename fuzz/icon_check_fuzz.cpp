// Fetched icons are outside bytes: the check must never crash, hang or
// allocate by a size the bytes claim, and what it hands the toolkit is
// always a whole GIF or an ICO of exactly one bitmap picture whose stated
// size is within the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/images/icon_check.h"
#include "core/images/icon_headers.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool handed_over(std::string_view loader, std::string_view bytes, std::string_view input) {
  using namespace orvel::images;
  if (loader == "gif") {
    check(bytes == input);
    return true;
  }
  check(loader == "ico");
  const auto entries = read_ico_directory(bytes);
  check(entries && entries->size() == 1);
  const IcoEntry& entry = entries->front();
  check(bytes.size() == 22 + entry.picture.size() && !is_png_entry(entry));
  const auto size = bmp_entry_size(entry);
  check(size && size->width <= kMaxIconSide && size->height <= kMaxIconSide);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvel::images;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool alone = is_usable_icon(input, {});
  const bool checked = is_usable_icon(
      input, [input](std::string_view loader, std::string_view bytes) { return handed_over(loader, bytes, input); });
  // A toolkit that accepts everything it is shown changes nothing.
  check(alone == checked);
  return 0;
}
