#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace orvel::url {

// A domain (UTF-8) in its ASCII form by UTS #46: non-transitional, with the
// bidirectional and joiner checks, hyphens anywhere and no length limits
// unless `be_strict`. Fails on disallowed characters, bad Punycode, an
// empty result or a character no host may hold.
Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict = false);
// The same, appended to `out`; on failure `out` holds a partial result that
// the caller cuts off.
Status append_domain_to_ascii(std::string_view domain, bool be_strict, std::string& out);

// The Unicode form of a domain, for showing it to people. A label that does
// not decode cleanly is kept as it was.
std::string domain_to_unicode(std::string_view domain);

// Whether a byte may never appear in an opaque host.
bool is_forbidden_host_byte(unsigned char c);

}  // namespace orvel::url
