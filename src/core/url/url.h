#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace orvel::url {

// The schemes the parser treats specially; every other scheme is `Other`.
enum class Scheme : std::uint8_t { Http, Https, Ws, Wss, Ftp, File, Other };

// What the host of an address is. `Empty` is "file:///x" or "sc://";
// `Opaque` is the host of an address whose scheme is not special.
enum class HostKind : std::uint8_t { None, Empty, Domain, Ipv4, Ipv6, Opaque };

// A parsed address. The serialisation (`href`) is kept as one string and
// every component is a view into it, so reading a component never copies.
// Only the parser fills one in; a default-constructed Url is empty, every
// component reading as empty text.
class Url {
 public:
  std::string_view href() const { return href_; }
  // "https:": the scheme with its colon.
  std::string_view protocol() const { return std::string_view(href_).substr(0, scheme_end_ + 1); }
  // "https": the scheme alone, lower case.
  std::string_view scheme() const { return std::string_view(href_).substr(0, scheme_end_); }
  std::string_view username() const { return slice(username_start_, username_end_); }
  std::string_view password() const;
  // Host and port ("example.com:8080"); empty when the address has no host.
  std::string_view host() const { return slice(host_start_, authority_end_); }
  std::string_view hostname() const { return slice(host_start_, host_end_); }
  // The port as text; empty when none was given or it is the scheme's default.
  std::string_view port() const;
  std::string_view pathname() const { return slice(pathname_start_, path_end()); }
  // "?query", or empty when the query is missing or empty.
  std::string_view search() const;
  // "#fragment", or empty when the fragment is missing or empty.
  std::string_view hash() const;
  // "scheme://host[:port]" for http(s), ws(s) and ftp, and for a blob:
  // address wrapping an http(s) one; "null" for everything else.
  std::string origin() const;

  Scheme scheme_type() const { return scheme_type_; }
  bool is_special() const { return scheme_type_ != Scheme::Other; }
  // Whether the address has a host at all; "file:///x" has an empty one.
  bool has_host() const { return has_authority_; }
  HostKind host_kind() const { return host_kind_; }
  bool has_credentials() const { return username_end_ > username_start_ || password_end_ > username_end_; }
  // True for "mailto:x" and the like: the path is one opaque string.
  bool has_opaque_path() const { return opaque_path_; }
  std::optional<std::uint16_t> port_number() const;
  bool has_query() const { return search_start_ != npos; }
  bool has_fragment() const { return hash_start_ != npos; }
  // The query and fragment without their leading "?" and "#".
  std::string_view query() const;
  std::string_view fragment() const;
  // The serialisation without the fragment.
  std::string_view href_without_fragment() const {
    return std::string_view(href_).substr(0, has_fragment() ? hash_start_ : href_.size());
  }

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  friend class Parser;
  friend bool parse_plain_address(std::string_view input, Url& url);
  static constexpr std::uint32_t npos = UINT32_MAX;

  std::string_view slice(std::uint32_t from, std::uint32_t to) const {
    return std::string_view(href_).substr(from, to - from);
  }
  std::uint32_t path_end() const;

  std::string href_;
  // href = scheme ":" ["//" [username [":" password] "@"] hostname [":" port]]
  //        ["/."] pathname ["?" query] ["#" fragment]
  std::uint32_t scheme_end_ = 0;      // index of the ':'
  std::uint32_t username_start_ = 0;  // after "//" or the ':'
  std::uint32_t username_end_ = 0;
  std::uint32_t password_end_ = 0;  // == username_end_ without a password
  std::uint32_t host_start_ = 0;
  std::uint32_t host_end_ = 0;
  std::uint32_t authority_end_ = 0;  // after the port
  std::uint32_t pathname_start_ = 0;
  std::uint32_t search_start_ = npos;  // index of the '?'
  std::uint32_t hash_start_ = npos;    // index of the '#'
  std::uint32_t port_ = npos;
  Scheme scheme_type_ = Scheme::Other;
  HostKind host_kind_ = HostKind::None;
  bool has_authority_ = false;
  bool opaque_path_ = false;
};

// Parses an absolute address, or one relative to `base`.
Result<Url> parse(std::string_view input);
Result<Url> parse(std::string_view input, const Url& base);
Result<Url> parse(std::string_view input, std::string_view base);

// Whether the text parses as an address (with no base).
bool can_parse(std::string_view input);

}  // namespace orvel::url
