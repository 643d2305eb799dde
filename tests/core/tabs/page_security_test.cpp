/*
 * Checks how a page's security details come about: first from its address alone, then from a JSON
 * report that on_security turns into a PageSecurity, or into nothing if the report has no usable
 * state. State and issue ids set the level, and the certificate part fills in the details and can
 * lower a secure page to a warning. The last test joins both ends: security_report writes TLS data
 * as such a report, and on_security has to read the same facts back. Expected pages are compared
 * whole, so a field that a case leaves out must hold its default.
 */
#include "core/tabs/page_security.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "core/json/json.h"
#include "core/tabs/security_report.h"

namespace orvel::tabs {
namespace {

// The full text is compared, so the names of the members, their order and the form of empty values
// are all fixed by the tests that use this.
std::string compact(const PageSecurity& page) {
  return json::to_text(page, json::Layout::Compact);
}

TEST(NewPageState, TheAddressLevelAndNothingElse) {
  EXPECT_EQ(compact(new_page_state("https://a.vn/")),
            R"({"level":"secure","protocol":"","cipher":"","keyExchange":"","subject":"","issuer":"",)"
            R"("validFrom":0,"validTo":0,"certError":"","issues":[],"mixedContent":false})");
  struct Case {
    const char* url;
    const char* level;
  };
  const Case cases[] = {
      {"orvel://localhost/settings", "internal"},
      {"orvel://localhost:8080/", "unknown"},
      {"HTTPS://a.vn/", "unknown"},
      {"http://a.vn/", "insecure"},
      {"file:///tmp/a.html", "local"},
      {"data:text/html,x", "unknown"},
  };
  for (const Case& c : cases) {
    PageSecurity page = new_page_state(c.url);
    // The expected page borrows the level just computed, so this line proves only that all other
    // fields have their defaults. The next line checks the level.
    EXPECT_EQ(page, PageSecurity{.level = page.level}) << c.url;
    // As JSON the level is a string, so the expected word is put in quotes.
    EXPECT_EQ(json::to_text(page.level, json::Layout::Compact), std::string("\"") + c.level + "\"") << c.url;
  }
}

// JSON can write neither NaN nor infinity. Null keeps the text valid and the member present, where
// a bare nan would spoil the whole object for its reader.
TEST(PageSecurityJson, ValidityThatIsNoNumberIsNull) {
  PageSecurity page{.level = SecurityLevel::Dangerous, .issues = {"a", "b"}, .mixed_content = true};
  page.valid_from = std::numeric_limits<double>::quiet_NaN();
  page.valid_to = std::numeric_limits<double>::infinity();
  EXPECT_EQ(compact(page), R"({"level":"dangerous","protocol":"","cipher":"","keyExchange":"","subject":"",)"
                           R"("issuer":"","validFrom":null,"validTo":null,"certError":"","issues":["a","b"],)"
                           R"("mixedContent":true})");
}

// Level, issues and the mixed-content flag from the state and its issues.
TEST(OnSecurity, StateAndIssues) {
  struct Case {
    const char* report;
    // Empty means the report is rejected: broken JSON, text after the end of the object, or a
    // state that is missing or not a string. A string that is not a known state is still a report
    // and gives Unknown.
    std::optional<PageSecurity> page;
  };
  using L = SecurityLevel;
  // An issue id that starts with "mixed", or "displayed-insecure-content", sets the mixed-content
  // flag and turns Secure or Unknown into Warning. Insecure stays, since Warning would make it
  // look better than it is. Letter case counts, so "Mixed" is listed without effect. Entries that
  // are not strings are dropped: 1, "a", null, ["mixed"], "b" leaves a and b.
  const Case cases[] = {
      {"", std::nullopt},
      {"{", std::nullopt},
      {"[]", std::nullopt},
      {R"({"securityState":"secure"})", std::nullopt},
      {R"({"visibleSecurityState":[]})", std::nullopt},
      {R"({"visibleSecurityState":{}})", std::nullopt},
      {R"({"visibleSecurityState":{"securityState":null}})", std::nullopt},
      {R"({"visibleSecurityState":{"securityState":3}})", std::nullopt},
      {R"({"visibleSecurityState":{"securityState":"secure"}} x)", std::nullopt},
      {R"({"visibleSecurityState":{"securityState":"secure"}})", PageSecurity{.level = L::Secure}},
      {R"({"visibleSecurityState":{"securityState":"SECURE"}})", PageSecurity{.level = L::Unknown}},
      {R"({"visibleSecurityState":{"securityState":""}})", PageSecurity{.level = L::Unknown}},
      {R"({"visibleSecurityState":{"securityState":"info"}})", PageSecurity{.level = L::Unknown}},
      {R"({"visibleSecurityState":{"securityState":"neutral"}})", PageSecurity{.level = L::Unknown}},
      {R"({"visibleSecurityState":{"securityState":"insecure"}})", PageSecurity{.level = L::Insecure}},
      {R"({"visibleSecurityState":{"securityState":"insecure-broken"}})", PageSecurity{.level = L::Dangerous}},
      {R"({"visibleSecurityState":{"securityState":"secure","securityStateIssueIds":["mixed-content"]}})",
       PageSecurity{.level = L::Warning, .issues = {"mixed-content"}, .mixed_content = true}},
      {R"({"visibleSecurityState":{"securityState":"secure","securityStateIssueIds":["displayed-insecure-content"]}})",
       PageSecurity{.level = L::Warning, .issues = {"displayed-insecure-content"}, .mixed_content = true}},
      {R"({"visibleSecurityState":{"securityState":"info","securityStateIssueIds":["x","mixed"]}})",
       PageSecurity{.level = L::Warning, .issues = {"x", "mixed"}, .mixed_content = true}},
      {R"({"visibleSecurityState":{"securityState":"neutral","securityStateIssueIds":["mixed-form"]}})",
       PageSecurity{.level = L::Warning, .issues = {"mixed-form"}, .mixed_content = true}},
      {R"({"visibleSecurityState":{"securityState":"insecure","securityStateIssueIds":["mixed-content"]}})",
       PageSecurity{.level = L::Insecure, .issues = {"mixed-content"}, .mixed_content = true}},
      {R"({"visibleSecurityState":{"securityState":"secure","securityStateIssueIds":["Mixed","insecure"]}})",
       PageSecurity{.level = L::Secure, .issues = {"Mixed", "insecure"}}},
      {R"({"visibleSecurityState":{"securityState":"secure","securityStateIssueIds":[1,"a",null,["mixed"],"b"]}})",
       PageSecurity{.level = L::Secure, .issues = {"a", "b"}}},
      {R"({"visibleSecurityState":{"securityState":"secure","securityStateIssueIds":"mixed"}})",
       PageSecurity{.level = L::Secure}},
  };
  for (const Case& c : cases) EXPECT_EQ(on_security(c.report), c.page) << c.report;
}

// The certificate's details, and old cryptography lowering "secure".
TEST(OnSecurity, CertificateDetails) {
  // Stops inside the quotes of the state's value, so what is appended has to begin with the
  // state's word and close the quotes itself.
  const std::string head = R"({"visibleSecurityState":{"securityState":")";
  struct Case {
    std::string state;
    // Raw JSON put in as it stands, so a case can also pass something that is not an object. The
    // array with a protocol in it is ignored as a whole.
    std::string cert;
    PageSecurity page;
  };
  using L = SecurityLevel;
  // The key exchange joins two members: ECDHE_RSA with group X25519 reads "ECDHE_RSA (X25519)",
  // and if one of them is empty or absent the other stands alone. Each sign of old cryptography
  // counts only as a JSON true, not as "true" or 1, and two of them still give a single
  // "weak-crypto". They lower Secure alone: an insecure or neutral page keeps its level and gets
  // no issue.
  const Case cases[] = {
      {"secure",
       R"({"protocol":"TLS 1.3","cipher":"AES_128_GCM","keyExchange":"","keyExchangeGroup":"X25519",)"
       R"("subjectName":"a.vn","issuer":"CA Việt","validFrom":1700000000,"validTo":1.7e9,)"
       R"("certificateNetworkError":"net::ERR"})",
       {.level = L::Secure,
        .protocol = "TLS 1.3",
        .cipher = "AES_128_GCM",
        .key_exchange = "X25519",
        .subject = "a.vn",
        .issuer = "CA Việt",
        .valid_from = 1.7e9,
        .valid_to = 1.7e9,
        .cert_error = "net::ERR"}},
      {"secure",
       R"({"keyExchange":"ECDHE_RSA","keyExchangeGroup":"X25519"})",
       {.level = L::Secure, .key_exchange = "ECDHE_RSA (X25519)"}},
      {"secure",
       R"({"keyExchange":"ECDHE_RSA","keyExchangeGroup":""})",
       {.level = L::Secure, .key_exchange = "ECDHE_RSA"}},
      {"secure", R"({"keyExchange":"ECDHE_RSA"})", {.level = L::Secure, .key_exchange = "ECDHE_RSA"}},
      // Members of the wrong type are absent.
      {"secure",
       R"({"protocol":1,"subjectName":null,"issuer":["x"],"validFrom":"1","validTo":true})",
       {.level = L::Secure}},
      {"secure", R"([{"protocol":"TLS 1.3"}])", {.level = L::Secure}},
      {"secure", R"({"obsoleteSslProtocol":true})", {.level = L::Warning, .issues = {"weak-crypto"}}},
      {"secure", R"({"obsoleteSslKeyExchange":true})", {.level = L::Warning, .issues = {"weak-crypto"}}},
      {"secure", R"({"obsoleteSslCipher":true})", {.level = L::Warning, .issues = {"weak-crypto"}}},
      {"secure", R"({"obsoleteSslSignature":true})", {.level = L::Warning, .issues = {"weak-crypto"}}},
      {"secure", R"({"certificateHasWeakSignature":true})", {.level = L::Warning, .issues = {"weak-crypto"}}},
      {"secure",
       R"({"certificateHasSha1Signature":true,"obsoleteSslCipher":true})",
       {.level = L::Warning, .issues = {"weak-crypto"}}},
      {"secure",
       R"({"obsoleteSslProtocol":false,"obsoleteSslCipher":"true","certificateHasSha1Signature":1})",
       {.level = L::Secure}},
      {"insecure", R"({"obsoleteSslProtocol":true})", {.level = L::Insecure}},
      {"neutral", R"({"obsoleteSslProtocol":true})", {.level = L::Unknown}},
  };
  for (const Case& c : cases) {
    // Closes the state's quotes, adds the certificate part and shuts both objects. State "secure"
    // with an empty certificate {} gives
    // {"visibleSecurityState":{"securityState":"secure","certificateSecurityState":{}}}.
    std::string report = head + c.state + R"(","certificateSecurityState":)" + c.cert + "}}";
    EXPECT_EQ(on_security(report), c.page) << report;
  }
  // Already lowered by mixed content: no second reason.
  EXPECT_EQ(on_security(head + R"(secure","securityStateIssueIds":["mixed-content"],)"
                               R"("certificateSecurityState":{"obsoleteSslProtocol":true}}})"),
            (PageSecurity{.level = L::Warning, .issues = {"mixed-content"}, .mixed_content = true}));
}

// Writer and reader are tested against each other, so a member renamed in only one of them shows
// up here as a lost detail.
TEST(SecurityReport, ReadsBackAsTheCertificateSaid) {
  struct Case {
    TlsReport tls;
    PageSecurity page;
  };
  using L = SecurityLevel;
  // The mixed-content flag travels as the issue id "mixed-content" and comes back as Warning.
  // Stray bytes such as \xff, or \xc3 without its second byte, come back as U+FFFD, which is EF BF
  // BD in UTF-8, and the quote in the name survives the trip. Times that are NaN or infinite come
  // back as the default 0.
  const Case cases[] = {
      {{.subject = "CN=127.0.0.1", .issuer = "CN=Thử nghiệm", .valid_from = 1.7e9, .valid_to = 1.8e9},
       {.level = L::Secure,
        .subject = "CN=127.0.0.1",
        .issuer = "CN=Thử nghiệm",
        .valid_from = 1.7e9,
        .valid_to = 1.8e9}},
      {{.subject = "CN=a.vn", .mixed_content = true},
       {.level = L::Warning, .subject = "CN=a.vn", .issues = {"mixed-content"}, .mixed_content = true}},
      // A name with bytes that are not UTF-8 must not lose the report.
      {{.subject = "CN=a\xff\"b", .issuer = "\xc3"},
       {.level = L::Secure, .subject = "CN=a\xEF\xBF\xBD\"b", .issuer = "\xEF\xBF\xBD"}},
      {{.valid_from = std::numeric_limits<double>::quiet_NaN(), .valid_to = -std::numeric_limits<double>::infinity()},
       {.level = L::Secure}},
  };
  for (const Case& c : cases) {
    std::string report = security_report(c.tls);
    // Prints the report on failure, which shows whether the writer or the reader went wrong.
    EXPECT_EQ(on_security(report), c.page) << report;
  }
}

}  // namespace
}  // namespace orvel::tabs
