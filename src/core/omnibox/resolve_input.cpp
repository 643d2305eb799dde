#include "core/omnibox/resolve_input.h"

#include <unicode/uchar.h>

#include <array>

#include "core/omnibox/input_host.h"
#include "core/omnibox/internal_pages.h"
#include "core/omnibox/public_suffix.h"
#include "core/omnibox/search_engines.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"
#include "core/url/file_path.h"
#include "core/url/idna.h"
#include "core/url/url.h"

namespace orvel::omnibox {
namespace {

// Schemes whose addresses are taken as typed, in the order they are tried.
constexpr std::array<std::string_view, 8> kExplicitPrefixes{
    "http://", "https://", "file://", "about:", "view-source:", "mailto:", "edge://", "chrome-extension://",
};

bool is_unicode_alphanumeric(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  const auto category = u_charType(cp);
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

// Letters, digits, "-" and "."; bytes that are not UTF-8 fail.
bool has_domain_characters(std::string_view host) {
  for (std::size_t at = 0; at < host.size();) {
    const auto cp = text::decode_utf8(host, at);
    if (!cp) return false;
    if (cp->value != '-' && cp->value != '.' && !is_unicode_alphanumeric(cp->value)) return false;
    at += cp->length;
  }
  return true;
}

// A dotted name whose last labels are a suffix the public-suffix list
// names, with at least one label before it.
bool looks_like_public_domain(std::string_view host) {
  if (host.find('.') == std::string_view::npos || host.starts_with('.') || host.ends_with('.')) return false;
  if (!has_domain_characters(host)) return false;
  const auto ascii = url::domain_to_ascii(host);
  if (!ascii) return false;
  const std::string unicode = url::domain_to_unicode(*ascii);
  const PublicSuffixList* list = PublicSuffixList::shared();
  const auto suffix = list ? list->suffix_of(unicode) : std::nullopt;
  return suffix && suffix->explicit_rule && suffix->length < unicode.size();
}

std::optional<std::string> serialised(std::string_view text) {
  auto parsed = url::parse(text);
  if (!parsed) return std::nullopt;
  return std::string(parsed->href());
}

// A drive: one byte (an ASCII letter when `letter_only`), ":" and a slash
// of either kind, as in "C:\…" or "C:/…".
bool starts_with_drive(std::string_view text, bool letter_only) {
  if (text.size() < 3 || text[1] != ':' || (text[2] != '\\' && text[2] != '/')) return false;
  const char c = static_cast<char>(text[0] | 0x20);
  return !letter_only || (c >= 'a' && c <= 'z');
}

bool may_launch(std::string_view address) {
  const auto parsed = url::parse(address);
  if (!parsed) return false;
  switch (parsed->scheme_type()) {
    // The internal origin has a scheme of its own, so no http(s) address
    // is an internal page.
    case url::Scheme::Https:
    case url::Scheme::Http: return true;
    case url::Scheme::File: return parsed->hostname().empty();
    default: return false;
  }
}

}  // namespace

std::optional<std::string> resolve_input(std::string_view text, std::string_view engine_id) {
  const std::string_view input = text::trim_unicode_space(text);
  if (input.empty()) return std::nullopt;
  const std::string lower = text::ascii_lower(input);
  // The internal form shares the short form's prefix: a page address
  // copied from a link or the history is read as the page it names.
  if (is_internal_page_url(input)) return internal_page_url(input.substr(kInternalOrigin.size()));
  if (lower.starts_with(kDisplayPrefix)) return internal_page_url(input);
  const auto search = [&] { return search_url(engine_id, input); };
  if (lower.starts_with("javascript:") || lower.starts_with("data:text/html")) return search();
  if (text::contains_unicode_space(input)) return search();

  for (const std::string_view prefix : kExplicitPrefixes) {
    if (!lower.starts_with(prefix)) continue;
    if (auto address = serialised(input)) return address;
  }

  // The drive letter is not checked: "1:/x" opens as a file address too.
  if (starts_with_drive(input, false)) {
    std::string out = "file:///";
    for (const char c : input) out.push_back(c == '\\' ? '/' : c);
    return out;
  }

  const std::string_view host = input_host(input);
  if (host.empty()) return search();
  const bool local = is_local_host(host);
  if (!local && !dotted_quad(host) && !input.starts_with('[') && !looks_like_public_domain(host)) return search();
  std::string candidate = local ? "http://" : "https://";
  candidate.append(input);
  if (auto address = serialised(candidate)) return address;
  return search();
}

std::optional<std::string> arg_to_url(std::string_view argument, std::string_view engine_id) {
  const std::string_view arg = text::trim_unicode_space(argument);
  if (arg.empty() || arg.starts_with("--") || arg.starts_with("\\\\") || arg.starts_with("//")) return std::nullopt;
  if (arg.starts_with('/') || starts_with_drive(arg, true)) {
    // Drive-letter paths are refused: they name nothing on this system.
    auto file = url::file_url_from_path(arg);
    if (!file) return std::nullopt;
    return std::move(*file);
  }
  std::optional<std::string> candidate;
  if (arg.size() >= 5 && text::ascii_lower(arg.substr(0, 5)) == "file:")
    candidate = serialised(arg);
  else
    candidate = resolve_input(arg, engine_id);
  if (!candidate || !may_launch(*candidate)) return std::nullopt;
  return candidate;
}

}  // namespace orvel::omnibox
