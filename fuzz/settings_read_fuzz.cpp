// Reads arbitrary bytes as settings.json. Whatever reads must survive being
// written and read back unchanged, in the file text and in the value form,
// and normalisation must cope with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/settings/sanitize.h"
#include "core/settings/settings_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = orvel::settings_from_text(text);
  if (!read) return 0;
  std::string written;
  orvel::write_settings_json(*read, written);
  auto again = orvel::settings_from_text(written);
  if (!again || !(*again == *read)) std::abort();
  auto from_value = orvel::settings_from_value(orvel::settings_to_value(*read));
  if (!from_value || !(*from_value == *read)) std::abort();
  orvel::sanitize_settings(*read);
  return 0;
}
