#pragma once

// Reports of a page's connection security, as a JSON visible security
// state: {"visibleSecurityState":
// {"securityState", "securityStateIssueIds", "certificateSecurityState"}}.

#include <optional>
#include <string>
#include <string_view>

#include "core/tabs/page_security.h"

namespace orvel::tabs {

// The record a report gives the page, or none when the text is no report
// (not JSON, no `visibleSecurityState` object, no `securityState` string).
// Members of the wrong type count as absent.
std::optional<PageSecurity> on_security(std::string_view report);

// What the web view tells of a committed https page: it checked the
// certificate (TLS errors fail the load), and shows its names and validity.
struct TlsReport {
  std::string subject{};
  std::string issuer{};
  double valid_from = 0;  // seconds since the Unix epoch
  double valid_to = 0;
  bool mixed_content = false;  // insecure content was loaded into the page
};

// The report on_security reads for it: "secure", the issue "mixed-content"
// when insecure content was loaded, no protocol or cipher. Names that are
// not UTF-8 have U+FFFD in place of their bad bytes.
std::string security_report(const TlsReport& tls);

}  // namespace orvel::tabs
