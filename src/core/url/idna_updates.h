#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel::url {

// The IDNA mapping table of the system's Unicode library predates some
// corrections of later Unicode versions that browsers follow: a few
// capital letters now map to their small forms instead of being refused,
// capital sharp s maps to "ß" rather than "ss", and some invisible format
// characters are now ignored. This applies those corrections to a domain
// (UTF-8) before the library maps it; nothing when none applies.
std::optional<std::string> apply_idna_updates(std::string_view domain);

}  // namespace orvel::url
