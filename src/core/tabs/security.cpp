#include "core/tabs/security.h"

namespace orvel::tabs {

bool is_internal_origin_url(std::string_view url) {
  if (!url.starts_with(kInternalOrigin)) return false;
  const std::string_view rest = url.substr(kInternalOrigin.size());
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

SecurityLevel security_class(std::string_view url) {
  if (is_internal_origin_url(url)) return SecurityLevel::Internal;
  if (url.starts_with("https://")) return SecurityLevel::Secure;
  if (url.starts_with("http://")) return SecurityLevel::Insecure;
  if (url.starts_with("file:")) return SecurityLevel::Local;
  return SecurityLevel::Unknown;
}

std::string_view security_level_name(SecurityLevel level) {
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
