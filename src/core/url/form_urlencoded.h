#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvel::url {

// The name-value pairs of a query string or form body, in order.
using FormPairs = std::vector<std::pair<std::string, std::string>>;

// Reads application/x-www-form-urlencoded bytes: pairs split at "&", name
// and value at the first "=", "+" read as a space, "%XX" decoded, and bytes
// that are not UTF-8 replaced by U+FFFD. Empty pieces are skipped.
FormPairs form_urlencoded_parse(std::string_view input);

// Writes pairs as application/x-www-form-urlencoded text.
std::string form_urlencoded_serialize(const FormPairs& pairs);

// Writes one byte string the same way: "*-._", digits and letters stay,
// a space becomes "+", every other byte "%XX" in upper-case hex.
std::string form_urlencode(std::string_view bytes);

}  // namespace orvel::url
