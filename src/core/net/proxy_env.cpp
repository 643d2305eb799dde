/*
 * Reads the proxy variables of the process and decides, for one address at a time, whether a
 * request goes through a proxy. from_process takes a snapshot, and proxy_for works from that
 * snapshot alone, so later changes to the environment do not reach it. proxy_for picks the
 * variable by scheme and then lets no_proxy_matches overrule it, comparing hosts by address bits
 * or by name labels.
 */
#include "core/net/proxy_env.h"

#include <charconv>
#include <cstdlib>

#include "core/net/ip_address.h"
#include "core/text/ascii.h"

namespace orvel::net {
namespace {

// An empty variable counts as unset, as for the HTTP library.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string env_either(const char* lower, const char* upper) {
  std::string value = env(lower);
  return value.empty() ? env(upper) : value;
}

bool is_separator(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool prefix_matches(const IpAddress& host, const IpAddress& network, int bits) {
  for (int i = 0; i < bits / 8; ++i)
    if (host.bytes[i] != network.bytes[i]) return false;
  if (bits % 8 == 0) return true;
  const auto mask = static_cast<std::uint8_t>(0xFF << (8 - bits % 8));
  return (host.bytes[bits / 8] & mask) == (network.bytes[bits / 8] & mask);
}

bool address_matches(const IpAddress& host, std::string_view token) {
  // A token without a slash has to match in full, so the width starts at that of the host's
  // family.
  int bits = host.family == IpAddress::Family::V4 ? 32 : 128;
  if (const size_t slash = token.find('/'); slash != std::string_view::npos) {
    const std::string_view digits = token.substr(slash + 1);
    int parsed = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // A malformed length such as "/", "/8x" or, for IPv4, "/33" makes the token match nothing; it
    // is not read as a bare address. "/0" is valid and matches every address of its family.
    if (ec != std::errc() || end != digits.data() + digits.size() || parsed < 0 || parsed > bits) return false;
    bits = parsed;
    token = token.substr(0, slash);
  }
  auto network = parse_ip_address(token);
  return network && network->family == host.family && prefix_matches(host, *network, bits);
}

bool name_matches(std::string_view name, std::string_view token) {
  if (token.starts_with('.')) token.remove_prefix(1);
  if (token.ends_with('.')) token.remove_suffix(1);
  if (token.empty()) return false;
  const std::string lower_name = text::ascii_lower(name), lower_token = text::ascii_lower(token);
  if (lower_token.size() == lower_name.size()) return lower_token == lower_name;
  return lower_token.size() < lower_name.size() && lower_name.ends_with(lower_token) &&
         lower_name[lower_name.size() - lower_token.size() - 1] == '.';
}

}  // namespace

ProxyEnvironment ProxyEnvironment::from_process() {
  ProxyEnvironment e;
  // Only the lower-case form for plain http: a request header of a CGI
  // program can set HTTP_PROXY.
  e.http_proxy = env("http_proxy");
  e.https_proxy = env_either("https_proxy", "HTTPS_PROXY");
  e.all_proxy = env_either("all_proxy", "ALL_PROXY");
  e.no_proxy = env_either("no_proxy", "NO_PROXY");
  return e;
}

bool no_proxy_matches(std::string_view no_proxy, std::string_view host) {
  while (!no_proxy.empty() && is_separator(no_proxy.front())) no_proxy.remove_prefix(1);
  while (!no_proxy.empty() && is_separator(no_proxy.back())) no_proxy.remove_suffix(1);
  if (no_proxy == "*") return true;
  // Decides how every token is read: a host that is an address is compared by its bits, any other
  // host by name, so an address never matches through a shared text ending.
  const auto address = parse_ip_address(host);
  std::string_view name = host;
  while (name.ends_with('.')) name.remove_suffix(1);
  size_t at = 0;
  while (at < no_proxy.size()) {
    while (at < no_proxy.size() && is_separator(no_proxy[at])) ++at;
    size_t end = at;
    while (end < no_proxy.size() && !is_separator(no_proxy[end])) ++end;
    const std::string_view token = no_proxy.substr(at, end - at);
    at = end;
    if (token.empty()) continue;
    if (token == "*") return true;
    if (address ? address_matches(*address, token) : name_matches(name, token)) return true;
  }
  return false;
}

std::optional<std::string> proxy_for(const url::Url& url, const ProxyEnvironment& env) {
  // Any scheme other than https takes the http variable.
  const std::string& scheme_proxy = url.scheme_type() == url::Scheme::Https ? env.https_proxy : env.http_proxy;
  const std::string& proxy = scheme_proxy.empty() ? env.all_proxy : scheme_proxy;
  if (proxy.empty()) return std::nullopt;
  if (!env.no_proxy.empty() && no_proxy_matches(env.no_proxy, url.hostname())) return std::nullopt;
  return proxy;
}

}  // namespace orvel::net
