#pragma once

// The names of extension folders under a profile's Extensions/.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/extensions/extension.h"

namespace orvel::extensions {

// One plain path component: not empty, no "/", "\\" or NUL, and not
// beginning with "." (which also rules out "." and "..", and the
// installer's own working folders).
bool is_plain_folder_name(std::string_view dir);

// The folder an install gives the record: its id when that is an
// extension id, else the cleaned slug of its name (at most 40
// characters, "tien-ich" when nothing is left), "-" and the low 32 bits
// of `now` in 8 hexadecimal digits.
std::string extension_folder_name(const Extension& record, std::uint64_t now);

}  // namespace orvel::extensions
