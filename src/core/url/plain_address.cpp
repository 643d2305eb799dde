#include "core/url/plain_address.h"

#include <array>
#include <cstdint>
#include <optional>

#include "core/url/dot_segment.h"
#include "core/url/percent_encoding.h"
#include "core/url/scheme.h"

namespace orvel::url {
namespace {

// What each byte may be, as one table: a byte of a host taken as written
// (an upper-case letter is lowered), or one a path segment, a query or a
// fragment keeps unescaped. The path bytes leave out the delimiters '/',
// '?', '#' and '\', which a special address reads as '/'. Controls, the
// space and every byte from 0x80 up are none of these, so an input made of
// such bytes has nothing to strip or repair either.
enum : std::uint8_t { kHost = 1, kUpper = 2, kPath = 4, kQuery = 8, kFragment = 16 };

constexpr std::array<std::uint8_t, 256> make_classes() {
  std::array<std::uint8_t, 256> t{};
  for (unsigned c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    std::uint8_t k = 0;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_') k |= kHost;
    if (c >= 'A' && c <= 'Z') k |= kHost | kUpper;
    if (!kPathSet.contains(b) && c != '/' && c != '?' && c != '#' && c != '\\') k |= kPath;
    if (!kSpecialQuerySet.contains(b) && c != '#') k |= kQuery;
    if (!kFragmentSet.contains(b)) k |= kFragment;
    t[c] = k;
  }
  return t;
}
constexpr auto kClasses = make_classes();

std::uint8_t class_of(char c) {
  return kClasses[static_cast<unsigned char>(c)];
}

// A domain whose last label starts with a digit may be an IPv4 address
// ("0x7f.1", "10.0.0.1") and goes to the full parser.
bool may_end_in_a_number(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  const std::size_t dot = host.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  return !last.empty() && last[0] >= '0' && last[0] <= '9';
}

// A port written as the serialisation writes it: one to five digits
// without a leading zero, at most 65535. Moves `p` past the digits.
std::optional<std::uint32_t> read_port(std::string_view input, std::size_t& p) {
  const std::size_t start = p;
  std::uint32_t value = 0;
  while (p < input.size() && p - start < 5 && input[p] >= '0' && input[p] <= '9') {
    value = value * 10 + static_cast<std::uint32_t>(input[p++] - '0');
  }
  if (p == start || input[start] == '0' || value > 65535) return std::nullopt;
  return value;
}

// Whether the segment is "." or "..", plainly or escaped.
bool is_dot_segment(std::string_view segment) {
  if (segment.empty() || segment.size() > 6 || (segment[0] != '.' && segment[0] != '%')) return false;
  return is_single_dot_segment(segment) || is_double_dot_segment(segment);
}

std::uint32_t offset(std::size_t at) {
  return static_cast<std::uint32_t>(at);
}

}  // namespace

bool parse_plain_address(std::string_view input, Url& url) {
  const std::size_t n = input.size();
  // Longer inputs take the full parser and its limit on length.
  if (n > (std::size_t{1} << 20)) return false;
  std::size_t i = 0;
  while (i < n && input[i] >= 'a' && input[i] <= 'z') ++i;
  if (i < 2 || i > 5 || n - i < 3 || input.compare(i, 3, "://") != 0) return false;
  const std::size_t scheme_end = i;
  const Scheme scheme = scheme_type_of(input.substr(0, scheme_end));
  if (scheme == Scheme::Other || scheme == Scheme::File) return false;

  // The host and port, up to the path, query or fragment; no credentials.
  const std::size_t host_start = scheme_end + 3;
  std::size_t p = host_start;
  std::uint8_t host_bits = 0;
  while (p < n && (class_of(input[p]) & kHost)) host_bits |= class_of(input[p++]);
  const std::size_t host_end = p;
  if (host_end == host_start || may_end_in_a_number(input.substr(host_start, host_end - host_start))) return false;
  std::uint32_t port = Url::npos;
  if (p < n && input[p] == ':') {
    const auto written = read_port(input, ++p);
    if (!written || *written == default_port(scheme)) return false;
    port = *written;
  }
  const std::size_t authority_end = p;
  if (p < n && input[p] != '/' && input[p] != '?' && input[p] != '#') return false;

  const bool has_path = p < n && input[p] == '/';
  while (p < n && input[p] == '/') {
    const std::size_t segment = ++p;
    while (p < n && (class_of(input[p]) & kPath)) ++p;
    if (is_dot_segment(input.substr(segment, p - segment))) return false;
  }
  std::size_t search = Url::npos, hash = Url::npos;
  if (p < n && input[p] == '?') {
    search = p++;
    while (p < n && (class_of(input[p]) & kQuery)) ++p;
  }
  if (p < n && input[p] == '#') {
    hash = p++;
    while (p < n && (class_of(input[p]) & kFragment)) ++p;
  }
  if (p != n) return false;

  // The serialisation is the input, with "/" for a missing path.
  const std::size_t shift = has_path ? 0 : 1;
  std::string& href = url.href_;
  href.reserve(n + shift);
  href.assign(input.data(), authority_end);
  if (!has_path) href.push_back('/');
  href.append(input.data() + authority_end, n - authority_end);
  if (host_bits & kUpper) {
    for (std::size_t k = host_start; k < host_end; ++k) {
      if (class_of(href[k]) & kUpper) href[k] = static_cast<char>(href[k] | 0x20);
    }
  }
  url.scheme_end_ = offset(scheme_end);
  url.username_start_ = url.username_end_ = url.password_end_ = url.host_start_ = offset(host_start);
  url.host_end_ = offset(host_end);
  url.authority_end_ = url.pathname_start_ = offset(authority_end);
  url.search_start_ = search == Url::npos ? Url::npos : offset(search + shift);
  url.hash_start_ = hash == Url::npos ? Url::npos : offset(hash + shift);
  url.port_ = port;
  url.scheme_type_ = scheme;
  url.host_kind_ = HostKind::Domain;
  url.has_authority_ = true;
  url.opaque_path_ = false;
  return true;
}

}  // namespace orvel::url
