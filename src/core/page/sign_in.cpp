/*
 * Decides whether an address belongs to a sign-in page and writes the tables behind that decision
 * as JSON. An address is parsed, its host is normalised, and it is then tried against the plain
 * host list, the host and path pairs and last the query. The check and the JSON read the same two
 * constant arrays, so an entry added to either array reaches both. No state is kept between calls.
 */
#include "core/page/sign_in.h"

#include "core/json/sink.h"
#include "core/url/form_urlencoded.h"
#include "core/url/url.h"

namespace orvel::page {
namespace {

constexpr std::string_view kHosts[] = {
    "accounts.google.com",
    "appleid.apple.com",
    "login.microsoftonline.com",
    "login.live.com",
    "login.microsoft.com",
    "oauth.zaloapp.com",
    "id.zalo.me",
    "oauth.telegram.org",
    "access.line.me",
    "kauth.kakao.com",
    "id.vk.com",
    "oauth.vk.com",
    "api.login.yahoo.com",
    "accounts.spotify.com",
};

constexpr SignInPath kPaths[] = {
    {"www.facebook.com", "/dialog/oauth"},
    {"m.facebook.com", "/dialog/oauth"},
    {"facebook.com", "/dialog/oauth"},
    {"github.com", "/login/oauth"},
    {"gitlab.com", "/oauth/authorize"},
    {"twitter.com", "/i/oauth2"},
    {"x.com", "/i/oauth2"},
    {"api.twitter.com", "/oauth"},
    {"discord.com", "/oauth2"},
    {"discord.com", "/api/oauth2"},
    {"www.linkedin.com", "/oauth"},
    {"slack.com", "/oauth"},
    {"slack.com", "/openid"},
    {"www.amazon.com", "/ap/oa"},
    {"www.paypal.com", "/connect"},
    {"www.paypal.com", "/signin/authorize"},
    {"steamcommunity.com", "/openid"},
    {".firebaseapp.com", "/__/auth/handler"},
    {".web.app", "/__/auth/handler"},
    {".auth0.com", "/authorize"},
};

// With ".web.app", "shop.web.app" matches and "web.app" does not; an entry without the dot needs
// the exact host.
bool host_matches(std::string_view entry, std::string_view host) {
  // A leading dot stands for every subdomain, but not the domain itself.
  return entry.starts_with('.') ? host.ends_with(entry) : host == entry;
}

// Any OAuth 2 or OpenID Connect authorisation request, whoever serves it.
bool is_authorisation_query(std::string_view query) {
  // The flags gather over the whole query, so the order of the parameters is free:
  // "response_type=code&client_id=1" passes, while "client_id=1" alone does not.
  bool client_id = false;
  bool redirect_or_response = false;
  for (const auto& [name, value] : url::form_urlencoded_parse(query)) {
    if (name == "client_id") client_id = true;
    if (name == "redirect_uri" || name == "response_type") redirect_or_response = true;
  }
  return client_id && redirect_or_response;
}

}  // namespace

std::span<const std::string_view> sign_in_hosts() {
  return kHosts;
}

std::span<const SignInPath> sign_in_paths() {
  return kPaths;
}

std::string write_sign_in_config() {
  std::string out = "{\"hosts\":[";
  for (std::size_t i = 0; i < std::size(kHosts); ++i) {
    // The comma goes before each item but the first, which leaves no trailing comma for a JSON
    // parser to reject.
    if (i > 0) out += ',';
    json::append_string(out, kHosts[i]);
  }
  out += "],\"paths\":[";
  for (std::size_t i = 0; i < std::size(kPaths); ++i) {
    if (i > 0) out += ',';
    out += '[';
    json::append_string(out, kPaths[i].host);
    out += ',';
    json::append_string(out, kPaths[i].fragment);
    out += ']';
  }
  out += "]}";
  return out;
}

bool is_sign_in_url(std::string_view address) {
  auto parsed = url::parse(address);
  // This stands before every table, so an http address is refused even when its host is listed or
  // its query is an OAuth request.
  if (!parsed || parsed->scheme() != "https") return false;

  // The table entries are lower case and compared byte by byte, so the host is brought to that
  // form first: "Accounts.Google.com." becomes "accounts.google.com".
  std::string host(parsed->hostname());
  while (!host.empty() && host.back() == '.') host.pop_back();
  for (char& c : host)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');

  for (std::string_view entry : kHosts)
    if (host == entry) return true;
  const std::string_view path = parsed->pathname();
  for (const SignInPath& entry : kPaths)
    if (host_matches(entry.host, host) && path.find(entry.fragment) != std::string_view::npos) return true;
  return is_authorisation_query(parsed->query());
}

}  // namespace orvel::page
