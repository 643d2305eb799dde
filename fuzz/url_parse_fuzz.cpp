// Parses arbitrary bytes as an address, alone and against a base, and checks
// that a parsed address reads back to itself and that its components tile
// its serialisation. Also feeds the bytes to the form decoder and the path
// conversion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/url/file_path.h"
#include "core/url/form_urlencoded.h"
#include "core/url/idna.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto parsed = orvel::url::parse(input);
  if (parsed) check_round_trip(*parsed);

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
