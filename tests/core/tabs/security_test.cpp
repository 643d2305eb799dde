/*
 * Checks the rules that decide from an address alone whether a document may open a target, which
 * security level an address has, and what each level is called. The rules are free functions
 * without shared state, so each test is a table of inputs and answers. Both address rules need the
 * host to be exactly localhost before they treat an orvel address as internal.
 */
#include "core/tabs/security.h"

#include <gtest/gtest.h>

namespace orvel::tabs {
namespace {

TEST(DocumentMayOpen, InternalPagesOnlyFromInternalPages) {
  struct Case {
    const char* target;
    std::optional<std::string_view> document;
    bool open;
  };
  const Case cases[] = {
      {"orvel://localhost/settings", "http://127.0.0.1:8000/", false},
      {"orvel://localhost/settings", "https://a.vn/", false},
      {"ORVEL://localhost/settings", "https://a.vn/", false},
      {"Orvel:settings", "https://a.vn/", false},
      {"orvel://other/", "https://a.vn/", false},
      {"orvel://localhost/history", std::nullopt, false},
      {"orvel://localhost/history", "", false},
      {"orvel://localhost/history", "orvel://localhost.evil.vn/", false},
      {"orvel://localhost/settings", "orvel://localhost/newtab", true},
      {"orvel://localhost/settings", "orvel://localhost", true},
      {"https://a.vn/", "https://b.vn/", true},
      {"https://a.vn/orvel://localhost", "https://b.vn/", true},
      {"about:blank", std::nullopt, true},
      {"orve", std::nullopt, true},
  };
  for (const Case& c : cases) EXPECT_EQ(document_may_open(c.target, c.document), c.open) << c.target;
}

// Here the scheme is matched by case, so HTTPS in capitals is Unknown. After localhost the address
// may end or go on with a slash, question mark or hash. A port or a longer host name makes it
// Unknown.
TEST(SecurityClass, FromTheAddressAlone) {
  struct Case {
    const char* url;
    SecurityLevel level;
  };
  const Case cases[] = {
      {"orvel://localhost", SecurityLevel::Internal},
      {"orvel://localhost/newtab", SecurityLevel::Internal},
      {"orvel://localhost?q=1", SecurityLevel::Internal},
      {"orvel://localhost#top", SecurityLevel::Internal},
      {"orvel://localhost:8080/", SecurityLevel::Unknown},
      {"orvel://localhost.evil.vn/", SecurityLevel::Unknown},
      {"orvel://localhos", SecurityLevel::Unknown},
      {"https://localhost/", SecurityLevel::Secure},
      {"http://localhost", SecurityLevel::Insecure},
      {"https://a.vn/", SecurityLevel::Secure},
      {"HTTPS://a.vn/", SecurityLevel::Unknown},
      {"http://a.vn/", SecurityLevel::Insecure},
      {"file:///home/a.html", SecurityLevel::Local},
      {"file", SecurityLevel::Unknown},
      {"about:blank", SecurityLevel::Unknown},
      {"", SecurityLevel::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(security_class(c.url), c.level) << c.url;
}

TEST(SecurityLevelName, EveryLevelAndAnythingElse) {
  // Indexed by the numeric value of the level. The last entry is for 7, a value past the named
  // levels, which must read as unknown too.
  const char* names[] = {"unknown", "internal", "local", "secure", "warning", "insecure", "dangerous", "unknown"};
  for (std::uint8_t level = 0; level < 8; ++level)
    EXPECT_EQ(security_level_name(static_cast<SecurityLevel>(level)), names[level]) << int(level);
}

}  // namespace
}  // namespace orvel::tabs
