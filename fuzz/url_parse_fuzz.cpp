// Parses arbitrary bytes as an address, alone and against a base, and checks
// that a parsed address reads back to itself and that its components tile
// its serialisation, and that the plain-address path, when it takes the
// bytes, makes the very record the full parser makes. Also feeds the bytes to the form decoder and the path
// conversion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/url/file_path.h"
#include "core/url/form_urlencoded.h"
#include "core/url/idna.h"
#include "core/url/parser.h"
#include "core/url/plain_address.h"
#include "core/url/url.h"

namespace {

using orvel::url::Url;

void check(bool condition) {
  if (!condition) std::abort();
}

void check_round_trip(const Url& u) {
  auto again = orvel::url::parse(u.href());
  check(again.ok());
  check(again->href() == u.href());
  check(again->origin() == u.origin());
  // protocol, credentials, host, path, query and fragment in order make the
  // whole serialisation.
  std::string rebuilt(u.protocol());
  if (u.has_host()) {
    rebuilt += "//";
    if (u.has_credentials()) {
      rebuilt += u.username();
      if (!u.password().empty()) rebuilt += ":" + std::string(u.password());
      rebuilt += "@";
    }
    rebuilt += u.host();
  } else if (!u.has_opaque_path() && u.pathname().starts_with("//")) {
    rebuilt += "/.";
  }
  rebuilt += u.pathname();
  if (u.has_query()) rebuilt += "?" + std::string(u.query());
  if (u.has_fragment()) rebuilt += "#" + std::string(u.fragment());
  check(rebuilt == u.href());
}

// Where a component sits in the serialisation; -1 when it is missing.
std::ptrdiff_t place(const Url& u, std::string_view part) {
  return part.data() ? part.data() - u.href().data() : -1;
}

void check_same_record(const Url& a, const Url& b) {
  check(a.href() == b.href());
  for (auto part : {&Url::protocol, &Url::username, &Url::password, &Url::host, &Url::hostname, &Url::port,
                    &Url::pathname, &Url::query, &Url::fragment}) {
    check(place(a, (a.*part)()) == place(b, (b.*part)()) && (a.*part)() == (b.*part)());
  }
  check(a.scheme_type() == b.scheme_type() && a.host_kind() == b.host_kind() && a.has_host() == b.has_host());
  check(a.has_query() == b.has_query() && a.has_fragment() == b.has_fragment());
  check(a.has_opaque_path() == b.has_opaque_path() && a.port_number() == b.port_number());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto parsed = orvel::url::parse(input);
  if (parsed) check_round_trip(*parsed);
  if (Url plain; orvel::url::parse_plain_address(input, plain)) {
    auto full = orvel::url::parse_in_full(input, nullptr);
    check(full.ok());
    check_same_record(plain, *full);
  }

  // The first line as base, the rest as a relative address.
  const std::size_t newline = input.find('\n');
  if (newline != std::string_view::npos) {
    auto base = orvel::url::parse(input.substr(0, newline));
    if (base) {
      auto relative = orvel::url::parse(input.substr(newline + 1), *base);
      if (relative) check_round_trip(*relative);
    }
  }

  const auto pairs = orvel::url::form_urlencoded_parse(input);
  check(orvel::url::form_urlencoded_parse(orvel::url::form_urlencoded_serialize(pairs)) == pairs);

  auto file = orvel::url::file_url_from_path(input);
  if (file) {
    auto reparsed = orvel::url::parse(*file);
    check(reparsed.ok() && reparsed->href() == *file);
  }
  (void)orvel::url::domain_to_unicode(input);
  return 0;
}
