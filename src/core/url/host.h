#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "core/url/url.h"

namespace orvel::url {

// Parses the host part of an address as it was written (still
// percent-encoded) and appends its serialisation to `out`: a domain in
// ASCII form, a dotted-quad IPv4 address, a bracketed IPv6 address, or for
// addresses of other schemes (`special` false) an opaque host. The input
// must be valid UTF-8. Gives the kind of host written.
Result<HostKind> append_host(std::string_view input, bool special, std::string& out);

}  // namespace orvel::url
