/*
 * Checks how an address is recognised as a sign-in page and how the tables behind that decision
 * are written out as JSON. An address can qualify by its whole host, by a host together with a
 * path fragment, or by the parameters in its query. Fixed addresses probe the edges of these
 * rules, a walk over both tables shows that no entry is dead, and the written text is compared
 * with the same tables entry by entry.
 */
#include "core/page/sign_in.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace orvel::page {
namespace {

TEST(SignIn, RecognisesSignInAddresses) {
  struct Case {
    std::string address;
    bool sign_in;
  };
  // Host names match whatever their case and with dots at the end. In the query, client_id is
  // needed together with redirect_uri or response_type; its value may be empty, and names are
  // decoded first, so client%5Fid counts as client_id while client_idx does not.
  const Case cases[] = {
      // Whole sign-in hosts, over https only.
      {"https://accounts.google.com/signin/v2", true},
      {"https://ACCOUNTS.GOOGLE.COM./signin/v2", true},
      {"https://accounts.google.com../", true},
      {"http://accounts.google.com/signin/v2", false},
      {"wss://accounts.google.com/", false},
      {"https://mail.google.com/", false},
      {"https://id.zalo.me/account", true},
      {"accounts.google.com", false},
      {"", false},
      // Suffix entries cover subdomains, never the bare domain.
      {"https://my-app.firebaseapp.com/__/auth/handler?apiKey=k", true},
      {"https://firebaseapp.com/__/auth/handler", false},
      {"https://evilfirebaseapp.com/__/auth/handler", false},
      {"https://a.b.web.app/__/auth/handler", true},
      {"https://web.app/__/auth/handler", false},
      {"https://tenant.eu.auth0.com/authorize", true},
      {"https://auth0.com/authorize", false},
      {"https://my-app.firebaseapp.com/home", false},
      // The fragment is looked for in the path alone, anywhere in it.
      {"https://github.com/login/oauth/authorize", true},
      {"https://github.com/login", false},
      {"https://github.com/search?q=/login/oauth", false},
      {"https://github.com/x#/login/oauth", false},
      {"https://gist.github.com/login/oauth", false},
      {"https://facebook.com/v19.0/dialog/oauth", true},
      {"https://discord.com/api/oauth2/authorize", true},
      {"https://www.paypal.com/signin/authorize", true},
      {"https://paypal.com/signin/authorize", false},
      // Any host with an OAuth authorisation request in the query.
      {"https://sso.example.vn/auth?client_id=a&redirect_uri=b", true},
      {"https://sso.example.vn/auth?response_type=code&client_id=", true},
      {"https://sso.example.vn/auth?client%5Fid=a&redirect%5Furi=b", true},
      {"https://sso.example.vn/auth?client_id=a", false},
      {"https://sso.example.vn/auth?redirect_uri=b&response_type=code", false},
      {"https://sso.example.vn/auth?client_idx=a&redirect_uri=b", false},
      {"https://sso.example.vn/auth#client_id=a&redirect_uri=b", false},
      {"http://sso.example.vn/auth?client_id=a&redirect_uri=b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_sign_in_url(c.address), c.sign_in) << c.address;
}

TEST(SignIn, EveryTableEntryLetsItsPagesThrough) {
  // The sizes are fixed so that adding or losing an entry is noticed; the loops below would pass
  // over a shorter table without a word.
  ASSERT_EQ(sign_in_hosts().size(), 14u);
  ASSERT_EQ(sign_in_paths().size(), 20u);
  for (std::string_view host : sign_in_hosts())
    EXPECT_TRUE(is_sign_in_url("https://" + std::string(host) + "/")) << host;
  for (const SignInPath& entry : sign_in_paths()) {
    // An entry with a leading dot covers subdomains alone, so it needs a label in front:
    // ".auth0.com" becomes "tenant.auth0.com".
    const std::string host = entry.host.starts_with('.') ? "tenant" + std::string(entry.host) : std::string(entry.host);
    // Puts the fragment in the middle of the path, as in "/v1/authorize/x", so a match tied to the
    // start or the end would fail.
    EXPECT_TRUE(is_sign_in_url("https://" + host + "/v1" + std::string(entry.fragment) + "/x")) << host;
    // Without the fragment the host must not be enough, so a host from this table cannot also be
    // listed as a whole sign-in host.
    EXPECT_FALSE(is_sign_in_url("https://" + host + "/v1")) << host;
  }
}

TEST(SignIn, ConfigListsTheTablesInOrder) {
  const std::string text = write_sign_in_config();
  EXPECT_TRUE(text.starts_with(R"({"hosts":["accounts.google.com","appleid.apple.com",)")) << text;
  EXPECT_TRUE(text.ends_with(R"(,[".auth0.com","/authorize"]]})")) << text;
  const auto parsed = nlohmann::json::parse(text);
  // The size checks here and below are fatal because the loops index a const JSON array, which is
  // undefined past its end.
  ASSERT_EQ(parsed.size(), 2u);
  ASSERT_EQ(parsed["hosts"].size(), sign_in_hosts().size());
  for (std::size_t i = 0; i < sign_in_hosts().size(); ++i) EXPECT_EQ(parsed["hosts"][i], sign_in_hosts()[i]);
  ASSERT_EQ(parsed["paths"].size(), sign_in_paths().size());
  for (std::size_t i = 0; i < sign_in_paths().size(); ++i) {
    // Each entry is written as a pair of host and fragment, and a suffix entry keeps its leading
    // dot, which tells it from a full host name.
    EXPECT_EQ(parsed["paths"][i], nlohmann::json::array({sign_in_paths()[i].host, sign_in_paths()[i].fragment}));
  }
}

}  // namespace
}  // namespace orvel::page
