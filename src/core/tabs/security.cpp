/*
 * Judges addresses by their text alone, without parsing them. The exact test for the internal
 * origin feeds both the rule on which documents may open the browser's own pages and the level an
 * address gets.
 */
#include "core/tabs/security.h"

#include <algorithm>
#include <cctype>

namespace orvel::tabs {

bool is_internal_origin_url(std::string_view url) {
  if (!url.starts_with(kInternalOrigin)) return false;
  const std::string_view rest = url.substr(kInternalOrigin.size());
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

bool document_may_open(std::string_view target, std::optional<std::string_view> document) {
  constexpr std::string_view kScheme = "orvel:";
  // The size check keeps std::equal from reading past the end of a short target.
  const bool internal_target =
      target.size() >= kScheme.size() && std::equal(kScheme.begin(), kScheme.end(), target.begin(), [](char a, char b) {
        // Only the target's letter is lowered, as kScheme is lower case already. The cast is
        // needed because std::tolower is undefined for negative char values.
        return a == std::tolower(static_cast<unsigned char>(b));
      });
  return !internal_target || (document && is_internal_origin_url(*document));
}

SecurityLevel security_class(std::string_view url) {
  if (is_internal_origin_url(url)) return SecurityLevel::Internal;
  if (url.starts_with("https://")) return SecurityLevel::Secure;
  if (url.starts_with("http://")) return SecurityLevel::Insecure;
  if (url.starts_with("file:")) return SecurityLevel::Local;
  return SecurityLevel::Unknown;
}

std::string_view security_level_name(SecurityLevel level) {
  // Unknown and numbers outside the enum both reach the return below the switch.
  switch (level) {
    case SecurityLevel::Internal: return "internal";
    case SecurityLevel::Local: return "local";
    case SecurityLevel::Secure: return "secure";
    case SecurityLevel::Warning: return "warning";
    case SecurityLevel::Insecure: return "insecure";
    case SecurityLevel::Dangerous: return "dangerous";
    case SecurityLevel::Unknown: break;
  }
  return "unknown";
}

}  // namespace orvel::tabs
