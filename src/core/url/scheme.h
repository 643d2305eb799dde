#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/url/url.h"

namespace orvel::url {

// The kind of a lower-case scheme name.
inline Scheme scheme_type_of(std::string_view scheme) {
  switch (scheme.size()) {
    case 2:
      if (scheme == "ws") return Scheme::Ws;
      break;
    case 3:
      if (scheme == "wss") return Scheme::Wss;
      if (scheme == "ftp") return Scheme::Ftp;
      break;
    case 4:
      if (scheme == "http") return Scheme::Http;
      if (scheme == "file") return Scheme::File;
      break;
    case 5:
      if (scheme == "https") return Scheme::Https;
      break;
  }
  return Scheme::Other;
}

// The port a scheme uses when none is written; none for file and other schemes.
inline std::optional<std::uint32_t> default_port(Scheme scheme) {
  switch (scheme) {
    case Scheme::Http:
    case Scheme::Ws: return 80;
    case Scheme::Https:
    case Scheme::Wss: return 443;
    case Scheme::Ftp: return 21;
    default: return std::nullopt;
  }
}

}  // namespace orvel::url
