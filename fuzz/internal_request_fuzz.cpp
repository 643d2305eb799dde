// Reads arbitrary bytes as a request for the browser's own origin: its
// address, its Referer and the names in its path, and as a picture and a
// site host. Whatever comes in, a file name never leaves its folder and a
// private-picture test never lets a Referer with other bytes through.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/images/image_type.h"
#include "core/images/site_icon_path.h"
#include "core/origin/internal_request.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool visible(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvel;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const auto path = origin::request_path(input)) {
    check(path->starts_with('/'));
    check(path->find_first_of("?#") == std::string_view::npos);
    if (const auto name = origin::asset_name_for(*path)) {
      check(!name->empty() && name->find("..") == std::string_view::npos);
      check(!name->starts_with('/'));
    }
  }
  if (const auto name = origin::asset_name_for(input)) check(name->find("..") == std::string_view::npos);
  (void)origin::asset_content_type(input);

  if (origin::referer_is_internal(input)) check(visible(input) && input.starts_with("orvel://"));
  (void)origin::referers_are_internal({{"Referer", std::string(input)}});

  (void)origin::tab_id_of(input);
  if (const auto ref = origin::extension_icon_ref(input)) check(ref->profile.find('/') == std::string_view::npos);
  if (origin::is_contained_path(input)) {
    check(!input.empty() && !input.starts_with('/'));
    check(input != ".." && !input.starts_with("../") && input.find("/../") == std::string_view::npos &&
          !input.ends_with("/.."));
  }

  if (images::is_image_data(input)) check(images::sniff_image_mime(input) != "image/svg+xml");
  if (const auto key = images::icon_host_key(input)) {
    check(!key->empty() && key->size() <= 199 && key->find("..") == std::string::npos);
    check(std::ranges::all_of(
        *key, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'; }));
  }
  return 0;
}
