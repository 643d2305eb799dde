/*
 * Judges an address by its text alone, before a card is fetched for it. preview_url_allowed tests
 * the length first, then parses and checks scheme, credentials and host, then searches the
 * lower-cased path and query for listed words, and last looks at the extension of the final path
 * segment. The first failing test refuses the address. Nothing is kept between calls.
 */
#include "core/linkcard/preview_policy.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/net/ip_address.h"
#include "core/text/ascii.h"
#include "core/url/url.h"

namespace orvel::linkcard {
namespace {

constexpr size_t kMaxUrlBytes = 2048;

// Searched as plain substrings, so longer words are refused too: "/cancellation" contains
// "cancel". Entries must be lower case, because the text they are sought in is.
constexpr std::array<std::string_view, 40> kRiskyWords{
    "logout",      "log-out",  "log_out",  "logoff",   "log-off",   "log_off",     "signout",     "sign-out",
    "sign_out",    "signoff",  "sign-off", "sign_off", "delete",    "remove",      "destroy",     "unsubscribe",
    "unsub",       "unfollow", "cancel",   "checkout", "addtocart", "add-to-cart", "add_to_cart", "cart/add",
    "cart/remove", "/api/",    "action=",  "token=",   "nonce=",    "password",    "oauth",       "authorize",
    "callback",    "verify",   "confirm",  "activate", "approve",   "reboot",      "shutdown",    "download",
};

// Written in lower case and without the dot, since the whole text after the dot is compared.
constexpr std::array<std::string_view, 30> kFileExtensions{
    "zip", "rar",  "7z",  "gz",   "tar", "exe", "msi", "dmg", "pkg",  "apk", "iso",  "bin", "mp4",  "mkv", "avi",
    "mov", "webm", "mp3", "flac", "wav", "m4a", "pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "csv", "torrent",
};

bool domain_allowed(std::string_view host) {
  const std::string lower = text::ascii_lower(host);
  const std::string_view h = lower;
  if (h.find('.') == std::string_view::npos || h == "localhost") return false;
  // The leading dots tie each match to a full label: "nas.lan" is refused, "example.milan" is not.
  for (std::string_view suffix : {".localhost", ".local", ".lan", ".internal"})
    if (h.ends_with(suffix)) return false;
  return true;
}

// The IPv4 ranges refused without a lookup; the other non-public ones are
// refused when the host is resolved.
bool ipv4_allowed(std::string_view host) {
  const auto address = net::parse_ip_address(host);
  if (!address || address->family != net::IpAddress::Family::V4) return false;
  const auto& b = address->bytes;
  if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0) return false;
  if (b[0] == 10 || b[0] == 127) return false;
  if (b[0] == 169 && b[1] == 254) return false;
  // The mask keeps the high four bits, which covers 172.16 to 172.31: 31 & 0xF0 is 16, while 32 &
  // 0xF0 is 32.
  if (b[0] == 172 && (b[1] & 0xF0) == 16) return false;
  return !(b[0] == 192 && b[1] == 168);
}

}  // namespace

bool preview_url_allowed(std::string_view url) {
  if (url.size() > kMaxUrlBytes) return false;
  auto parsed = url::parse(url);
  if (!parsed) return false;
  if (parsed->scheme_type() != url::Scheme::Http && parsed->scheme_type() != url::Scheme::Https) return false;
  if (parsed->has_credentials()) return false;
  switch (parsed->host_kind()) {
    case url::HostKind::Domain:
      if (!domain_allowed(parsed->hostname())) return false;
      break;
    case url::HostKind::Ipv4:
      if (!ipv4_allowed(parsed->hostname())) return false;
      break;
    default: return false;
  }
  const std::string path = text::ascii_lower(parsed->pathname());
  // The "?" keeps the two parts from forming a word across the join: "/to" and "ken=1" would
  // otherwise read as "token=".
  const std::string words = text::ascii_lower(path + "?" + std::string(parsed->query()));
  if (std::any_of(kRiskyWords.begin(), kRiskyWords.end(),
                  [&](std::string_view word) { return words.find(word) != std::string::npos; }))
    return false;
  // Without a "/", rfind gives npos and npos + 1 wraps to 0, so the whole path is the segment.
  const std::string_view segment = std::string_view(path).substr(path.rfind('/') + 1);
  const size_t dot = segment.rfind('.');
  if (dot == std::string_view::npos) return true;
  // What follows the last dot counts: "a.tar.gz" gives "gz".
  const std::string_view extension = segment.substr(dot + 1);
  return std::find(kFileExtensions.begin(), kFileExtensions.end(), extension) == kFileExtensions.end();
}

}  // namespace orvel::linkcard
