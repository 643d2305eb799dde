/*
 * Decides how a host is read: a leading bracket means IPv6, otherwise a special scheme gets a
 * domain that may turn out to be IPv4, and other schemes an opaque host. The result is appended to
 * the caller's buffer, which may hold a partial result after a failure.
 */
#include "core/url/host.h"

#include "core/text/utf8.h"
#include "core/url/idna.h"
#include "core/url/ipv4.h"
#include "core/url/ipv6.h"
#include "core/url/percent_encoding.h"

namespace orvel::url {
namespace {

Result<HostKind> append_opaque_host(std::string_view input, std::string& out) {
  // The whole input is checked before anything is written, so a refused host leaves `out` as it
  // was.
  for (char c : input) {
    if (is_forbidden_host_byte(static_cast<unsigned char>(c))) return fail("forbidden character in host");
  }
  percent_encode_append(out, input, kC0ControlSet);
  return input.empty() ? HostKind::Empty : HostKind::Opaque;
}

Result<HostKind> append_domain(std::string_view input, std::string& out) {
  const std::size_t start = out.size();
  Status converted;
  if (input.find('%') == std::string_view::npos) {
    converted = append_domain_to_ascii(input, false, out);
  } else {
    // Percent-decoding can produce bytes that are not UTF-8; they become
    // U+FFFD, which no domain may hold.
    std::string decoded = percent_decode(input);
    if (!text::is_valid_utf8(decoded)) decoded = text::repair_utf8(decoded);
    converted = append_domain_to_ascii(decoded, false, out);
  }
  if (!converted) return converted.error();
  const std::string_view domain = std::string_view(out).substr(start);
  if (!ends_in_a_number(domain)) return HostKind::Domain;
  const auto address = parse_ipv4(domain);
  if (!address) return fail("invalid IPv4 address");
  out.resize(start);
  serialize_ipv4(*address, out);
  return HostKind::Ipv4;
}

}  // namespace

Result<HostKind> append_host(std::string_view input, bool special, std::string& out) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return fail("unclosed IPv6 address");
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return fail("invalid IPv6 address");
    out.push_back('[');
    serialize_ipv6(*address, out);
    out.push_back(']');
    return HostKind::Ipv6;
  }
  if (!special) return append_opaque_host(input, out);
  return append_domain(input, out);
}

}  // namespace orvel::url
