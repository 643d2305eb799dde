#include "core/omnibox/public_suffix.h"

#include <libpsl.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/text/ascii.h"

namespace orvel::omnibox {
namespace {

// A NUL-terminated, ASCII-lower-cased copy for the library; nothing when
// the host would be cut short by an inner NUL.
std::optional<std::string> c_host(std::string_view host) {
  if (host.empty() || host.find('\0') != std::string_view::npos) return std::nullopt;
  return text::ascii_lower(host);
}

}  // namespace

void PublicSuffixList::Free::operator()(psl_ctx_st* ctx) const {
  // Also safe for the library's built-in list, which it never frees.
  psl_free(ctx);
}

Result<PublicSuffixList> PublicSuffixList::load_file(const std::string& path) {
  // The system's list is a quarter of a megabyte; anything far larger is
  // not one.
  constexpr std::size_t kLargest = 16u << 20;
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot read " + path);
  std::string text;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() || text.empty() || text.size() > kLargest) return fail("cannot read " + path);
  // The library reads the very bytes kept here, so the text and the
  // handle hold the same rules even if the file changes meanwhile.
  std::FILE* stream = fmemopen(text.data(), text.size(), "r");
  if (!stream) return fail("cannot read " + path);
  psl_ctx_t* ctx = psl_load_fp(stream);
  std::fclose(stream);
  if (!ctx) return fail("no public-suffix rules in " + path);
  return PublicSuffixList(ctx, std::move(text));
}

Result<PublicSuffixList> PublicSuffixList::load() {
  if (const char* path = psl_builtin_filename()) {
    if (auto list = load_file(path)) return list;
  }
  psl_ctx_t* ctx = psl_latest(nullptr);
  if (!ctx) return fail("no public-suffix list could be loaded");
  return PublicSuffixList(ctx, {});
}

const PublicSuffixList* PublicSuffixList::shared() {
  static const Result<PublicSuffixList> list = load();
  return list ? &*list : nullptr;
}

std::optional<PublicSuffix> PublicSuffixList::suffix_of(std::string_view host) const {
  const auto text = c_host(host);
  if (!text) return std::nullopt;
  // The longest public suffix, the implicit "*" rule included; then ask
  // again without that rule to learn whether the list itself names it.
  const char* suffix = psl_unregistrable_domain(ctx_.get(), text->c_str());
  if (!suffix) return std::nullopt;
  const bool listed = psl_is_public_suffix2(ctx_.get(), suffix, PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE) != 0;
  return PublicSuffix{std::strlen(suffix), listed};
}

std::optional<std::string> PublicSuffixList::registrable_domain(std::string_view host) const {
  const auto suffix = suffix_of(host);
  if (!suffix || suffix->length >= host.size()) return std::nullopt;
  std::string lower = *c_host(host);
  const std::string_view labels = std::string_view(lower).substr(0, lower.size() - suffix->length);
  // What precedes the suffix ends with a dot; the label before that dot
  // joins the suffix. No label may be empty.
  if (labels.size() < 2 || labels.back() != '.' || labels.front() == '.' || labels.find("..") != std::string_view::npos)
    return std::nullopt;
  const std::size_t dot = labels.rfind('.', labels.size() - 2);
  return lower.substr(dot == std::string_view::npos ? 0 : dot + 1);
}

}  // namespace orvel::omnibox
