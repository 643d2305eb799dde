#include "core/url/idna.h"

#include <unicode/uidna.h>

#include <array>
#include <optional>

#include "core/text/utf8.h"
#include "core/url/idna_updates.h"

namespace orvel::url {
namespace {

constexpr std::uint32_t kBaseOptions =
    UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;

// Errors of checks the web leaves out: hyphen placement always, label and
// name lengths unless strict.
constexpr std::uint32_t kHyphenErrors =
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
constexpr std::uint32_t kLengthErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// The converters hold no mutable state and may be shared by every thread.
const UIDNA* converter(bool strict) {
  static const UIDNA* const lenient = [] {
    UErrorCode error = U_ZERO_ERROR;
    return uidna_openUTS46(kBaseOptions, &error);
  }();
  static const UIDNA* const std3 = [] {
    UErrorCode error = U_ZERO_ERROR;
    return uidna_openUTS46(kBaseOptions | UIDNA_USE_STD3_RULES, &error);
  }();
  const UIDNA* idna = strict ? std3 : lenient;
  if (!idna) broken_invariant("the IDNA converter could not be opened");
  return idna;
}

using Convert = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t, UIDNAInfo*, UErrorCode*);

// Runs one ICU conversion; false when it reports an error that counts.
bool run(Convert convert, const UIDNA* idna, std::string_view in, std::uint32_t ignored, std::string& out) {
  out.resize(in.size() * 2 + 64);
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode error = U_ZERO_ERROR;
    const int32_t n = convert(idna, in.data(), static_cast<int32_t>(in.size()), out.data(),
                              static_cast<int32_t>(out.size()), &info, &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<std::size_t>(n));
      continue;
    }
    if (U_FAILURE(error)) return false;
    out.resize(static_cast<std::size_t>(n));
    return (info.errors & ~ignored) == 0;
  }
  return false;
}

constexpr std::array<bool, 256> make_forbidden(bool domain) {
  std::array<bool, 256> t{};
  for (unsigned char c : std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17)) t[c] = true;
  if (domain) {
    for (unsigned c = 0; c < 0x20; ++c) t[c] = true;
    t['%'] = true;
    t[0x7F] = true;
  }
  return t;
}
constexpr auto kForbiddenHost = make_forbidden(false);
constexpr auto kForbiddenDomain = make_forbidden(true);

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Whether some label starts with "xn--" in any case; such a label must be
// decoded and checked even when the whole name is ASCII.
bool has_ace_label(std::string_view s) {
  for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
    if ((i == 0 || s[i - 1] == '.') && (s[i] | 0x20) == 'x' && (s[i + 1] | 0x20) == 'n' && s[i + 2] == '-' &&
        s[i + 3] == '-') {
      return true;
    }
  }
  return false;
}

void append_ascii_lower(std::string_view s, std::string& out) {
  const std::size_t start = out.size();
  out += s;
  for (std::size_t i = start; i < out.size(); ++i) {
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] | 0x20);
  }
}

// Well-formed UTF-8 with the newer Unicode corrections applied; `storage`
// holds it when it differs from the input.
std::string_view prepare(std::string_view domain, std::string& storage) {
  if (!text::is_valid_utf8(domain)) {
    storage = text::repair_utf8(domain);
    domain = storage;
  }
  if (auto updated = apply_idna_updates(domain)) {
    storage = std::move(*updated);
    domain = storage;
  }
  return domain;
}

}  // namespace

bool is_forbidden_host_byte(unsigned char c) {
  return kForbiddenHost[c];
}

Status append_domain_to_ascii(std::string_view domain, bool be_strict, std::string& out) {
  const std::size_t start = out.size();
  if (!be_strict && is_ascii(domain)) {
    // An ASCII name is taken as written, lower-cased: its Punycode labels
    // are not decoded or checked, as every browser does.
    append_ascii_lower(domain, out);
  } else {
    std::string storage, converted;
    const std::uint32_t ignored = kHyphenErrors | (be_strict ? 0 : kLengthErrors);
    if (!run(uidna_nameToASCII_UTF8, converter(be_strict), prepare(domain, storage), ignored, converted)) {
      return fail("invalid domain");
    }
    out += converted;
  }
  if (out.size() == start) return fail("empty domain");
  for (std::size_t i = start; i < out.size(); ++i) {
    if (kForbiddenDomain[static_cast<unsigned char>(out[i])]) return fail("forbidden character in domain");
  }
  return {};
}

Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
  std::string out;
  ORVEL_TRY(append_domain_to_ascii(domain, be_strict, out));
  return out;
}

std::string domain_to_unicode(std::string_view domain) {
  std::string out;
  if (is_ascii(domain) && !has_ace_label(domain)) {
    append_ascii_lower(domain, out);
    return out;
  }
  std::string storage;
  if (!run(uidna_nameToUnicodeUTF8, converter(false), prepare(domain, storage), kHyphenErrors | kLengthErrors, out)) {
    return std::string(domain);
  }
  return out;
}

}  // namespace orvel::url
