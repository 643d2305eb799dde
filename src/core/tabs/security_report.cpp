/*
 * Reads a JSON security report into a PageSecurity and writes such a report from a TlsReport, so
 * both sources end in one reader. on_security collects the issues first, because they decide mixed
 * content and so the level, then fills in the certificate details, which can still lower the
 * level. The small readers at the top give an empty or zero value for a missing or mistyped
 * member, so only a broken outer structure yields none.
 */
#include "core/tabs/security_report.h"

#include <nlohmann/json.hpp>

#include "core/json/json.h"

namespace orvel::tabs {

namespace {

using json::Value;

// The pointer refers into `object`, so it is valid only while the parsed root lives and is
// unchanged.
const Value* member(const Value& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string text_of(const Value& object, const char* key) {
  const Value* v = member(object, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

double number_of(const Value& object, const char* key) {
  const Value* v = member(object, key);
  return v && v->is_number() ? v->get<double>() : 0;
}

bool flag_of(const Value& object, const char* key) {
  const Value* v = member(object, key);
  return v && v->is_boolean() && v->get<bool>();
}

// Mixed content turns "secure", "info" and "neutral" into Warning. It does not touch "insecure" or
// "insecure-broken", which would otherwise come out milder than they are.
SecurityLevel level_of(std::string_view state, bool mixed_content) {
  if (state == "secure") return mixed_content ? SecurityLevel::Warning : SecurityLevel::Secure;
  if (state == "info" || state == "neutral") return mixed_content ? SecurityLevel::Warning : SecurityLevel::Unknown;
  if (state == "insecure") return SecurityLevel::Insecure;
  if (state == "insecure-broken") return SecurityLevel::Dangerous;
  return SecurityLevel::Unknown;
}

// "ECDHE_RSA" with group "X25519" gives "ECDHE_RSA (X25519)". When only one is present it stands
// alone, and with neither the result is empty.
std::string key_exchange_of(const Value& cert) {
  std::string exchange = text_of(cert, "keyExchange");
  std::string group = text_of(cert, "keyExchangeGroup");
  if (exchange.empty()) return group;
  if (group.empty()) return exchange;
  return exchange + " (" + group + ")";
}

// Old protocols, ciphers and signatures still connect, but no longer
// deserve the plain "secure".
bool weak_crypto(const Value& cert) {
  // One flag that is true is enough; absent or non-boolean flags count as false.
  for (const char* key : {"obsoleteSslProtocol", "obsoleteSslKeyExchange", "obsoleteSslCipher", "obsoleteSslSignature",
                          "certificateHasWeakSignature", "certificateHasSha1Signature"})
    if (flag_of(cert, key)) return true;
  return false;
}

}  // namespace

std::optional<PageSecurity> on_security(std::string_view report) {
  Value root;
  if (!json::parse(report, root).ok()) return std::nullopt;
  const Value* visible = member(root, "visibleSecurityState");
  if (!visible || !visible->is_object()) return std::nullopt;
  const Value* state = member(*visible, "securityState");
  if (!state || !state->is_string()) return std::nullopt;

  PageSecurity page;
  if (const Value* ids = member(*visible, "securityStateIssueIds"); ids && ids->is_array())
    for (const Value& id : *ids)
      if (id.is_string()) page.issues.push_back(id.get<std::string>());
  // Matches parts of the id, so "mixed-content", which security_report writes, is caught by
  // "mixed".
  for (const std::string& issue : page.issues)
    if (issue.find("mixed") != std::string::npos || issue.find("insecure-content") != std::string::npos)
      page.mixed_content = true;
  page.level = level_of(state->get_ref<const std::string&>(), page.mixed_content);

  const Value* cert = member(*visible, "certificateSecurityState");
  // Without certificate details the record still goes back, with its level and issues only.
  if (!cert || !cert->is_object()) return page;
  page.protocol = text_of(*cert, "protocol");
  page.cipher = text_of(*cert, "cipher");
  page.key_exchange = key_exchange_of(*cert);
  page.subject = text_of(*cert, "subjectName");
  page.issuer = text_of(*cert, "issuer");
  page.valid_from = number_of(*cert, "validFrom");
  page.valid_to = number_of(*cert, "validTo");
  page.cert_error = text_of(*cert, "certificateNetworkError");
  // Only a plain Secure is lowered. A page already at Warning for mixed content keeps its level
  // and does not get the "weak-crypto" issue.
  if (page.level == SecurityLevel::Secure && weak_crypto(*cert)) {
    page.level = SecurityLevel::Warning;
    page.issues.push_back("weak-crypto");
  }
  return page;
}

// The state written is always "secure", so reading the report back gives Secure, or Warning when
// the "mixed-content" issue is present. It carries no weak-crypto flags, so that step leaves the
// level alone.
std::string security_report(const TlsReport& tls) {
  // Starts as an array so that a page with no issues is written with [] and not null.
  Value issues = Value::array();
  if (tls.mixed_content) issues.push_back("mixed-content");
  Value cert = {
      {"protocol", ""},
      {"cipher", ""},
      {"subjectName", tls.subject},
      {"issuer", tls.issuer},
      {"validFrom", tls.valid_from},
      {"validTo", tls.valid_to},
  };
  Value visible = {{"securityState", "secure"}, {"securityStateIssueIds", issues}, {"certificateSecurityState", cert}};
  // The replace handler matters because the names come from a certificate: the default handler
  // throws on bytes that are not UTF-8. An indent of -1 keeps the text on one line.
  return Value{{"visibleSecurityState", visible}}.dump(-1, ' ', false, Value::error_handler_t::replace);
}

}  // namespace orvel::tabs
