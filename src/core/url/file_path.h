#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace orvel::url {

// The file address of an absolute Linux path: "/tmp/a b.html" gives
// "file:///tmp/a%20b.html". Each segment's bytes are kept exactly (a byte
// that would change how the address reads, such as "%", "?", "#" or "\",
// or that is not ASCII, is percent-encoded); "." and empty segments go and
// ".." steps up. A relative path, a drive-letter path or one holding a NUL
// byte is refused.
Result<std::string> file_url_from_path(std::string_view path);

}  // namespace orvel::url
