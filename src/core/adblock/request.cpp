#include "core/adblock/request.h"

#include <libpsl.h>

#include <algorithm>
#include <cstring>

#include "core/adblock/hash.h"
#include "core/adblock/suffix_rules.h"
#include "core/omnibox/public_suffix.h"

namespace orvel::adblock {

namespace {

// The list the address bar asks too, so that both agree on every host;
// it is only read once loaded and lives as long as the process.
const psl_ctx_t* public_suffixes() {
  const omnibox::PublicSuffixList* list = omnibox::PublicSuffixList::shared();
  return list ? list->context() : nullptr;
}

// An address is its own domain: "10.0.0.1" and "www.0.1" share nothing.
bool is_address(std::string_view host) {
  if (host.front() == '[') return true;
  for (char c : host)
    if (c != '.' && (c < '0' || c > '9')) return false;
  return true;
}

std::string_view library_registrable(std::string_view host) {
  char buf[256];
  std::memcpy(buf, host.data(), host.size());
  buf[host.size()] = '\0';
  const psl_ctx_t* ctx = public_suffixes();
  const char* found = ctx ? psl_registrable_domain(ctx, buf) : nullptr;
  if (!found) return host;
  return host.substr(static_cast<size_t>(found - buf));
}

// Whether the suffix table answers for a host exactly as the library
// would: lower-case ASCII labels, none empty and none in Punycode (the
// library also holds the Punycode forms of the list's non-ASCII rules).
bool table_answers(std::string_view host) {
  size_t label = 0;
  for (size_t i = 0; i <= host.size(); ++i) {
    unsigned char c = i < host.size() ? static_cast<unsigned char>(host[i]) : '.';
    if (c == '.') {
      if (i == label) return false;
      if (i - label >= 4 && host.compare(label, 4, "xn--") == 0) return false;
      label = i + 1;
    } else if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) {
      return false;
    }
  }
  return true;
}

// The registrable domain from the label suffixes of `hashes`, as the
// library finds it: the longest public suffix (a listed rule, a wildcard's
// child that no exception lifts, or the last label by the implicit "*"
// rule) and the label before it; the host itself when it is a public
// suffix.
std::string_view registrable_of(const HostHashes& hashes, std::string_view host) {
  if (host.empty() || host.size() >= 256 || is_address(host)) return host;
  const SuffixRules& rules = SuffixRules::shared();
  int n = hashes.suffixes;
  if (rules.empty() || n == 0 || hashes.start[n - 1] != 0 || !table_answers(host)) return library_registrable(host);
  // Suffix i has i + 1 labels; the last label is public by the "*" rule.
  // The longest public one is wanted, so all up to the list's depth are
  // asked (a shorter suffix may be in no rule where a longer one is).
  int top = std::min(n - 1, rules.depth() - 1);
  int longest = 0;
  uint8_t parent = rules.flags(hashes.hash[0]);
  for (int i = 1; i <= top; ++i) {
    uint8_t flags = rules.flags(hashes.hash[i]);
    bool is_public = flags ? !(flags & SuffixRules::kExceptionRule) : (parent & SuffixRules::kWildcard) != 0;
    if (is_public) longest = i;
    parent = flags;
  }
  return longest == n - 1 ? host : host.substr(hashes.start[longest + 1]);
}

}  // namespace

std::string_view registrable_domain(std::string_view host) {
  HostHashes hashes;
  return hashes.compute(host);
}

std::string_view HostHashes::compute(std::string_view host) {
  count = 0;
  suffixes = 0;
  uint64_t h = kHostSeed;
  for (size_t i = host.size(); i-- > 0 && count < kMax;) {
    h = host_hash_step(h, static_cast<unsigned char>(host[i]));
    if (i == 0 || host[i - 1] == '.') {
      start[count] = static_cast<uint16_t>(i);
      hash[count++] = condition_key(h);
    }
  }
  suffixes = count;
  std::string_view registrable = registrable_of(*this, host);
  // Entity forms: the host without its public suffix, and each of its
  // label suffixes ("a.b.example" gives "example", "b.example", …).
  size_t dot = registrable.find('.');
  if (dot == std::string_view::npos || registrable.size() > host.size()) return registrable;
  size_t suffix_len = registrable.size() - dot;  // ".co.uk"
  std::string_view base = host.substr(0, host.size() - suffix_len);
  h = kHostSeed;
  for (size_t i = base.size(); i-- > 0 && count < kMax;) {
    h = host_hash_step(h, static_cast<unsigned char>(base[i]));
    if (i == 0 || base[i - 1] == '.') {
      start[count] = 0;
      hash[count++] = condition_key(h ^ kEntitySalt);
    }
  }
  return registrable;
}

// One pass over the address, by hand: the library's find_first_of tests
// each character against the set with a call of its own, which cost more
// than the rest of a request's preparation.
bool find_host(std::string_view url, size_t& begin, size_t& end) {
  const char* p = url.data();
  size_t n = url.size();
  size_t scheme = 0;
  while (scheme + 2 < n && !(p[scheme] == ':' && p[scheme + 1] == '/' && p[scheme + 2] == '/')) ++scheme;
  if (scheme + 2 >= n || scheme == 0) return false;
  size_t start = scheme + 3;
  // The authority runs to the first "/", "?" or "#"; the host follows the
  // last "@" and ends at the first ":" after it.
  size_t stop = start, colon = std::string_view::npos;
  for (; stop < n; ++stop) {
    char c = p[stop];
    if (c == '/' || c == '?' || c == '#') break;
    if (c == '@') {
      start = stop + 1;
      colon = std::string_view::npos;
    } else if (c == ':' && colon == std::string_view::npos) {
      colon = stop;
    }
  }
  size_t len = stop - start;
  if (len > 0 && p[start] == '[') {
    size_t close = start;
    while (close < stop && p[close] != ']') ++close;
    if (close == stop) return false;
    len = close + 1 - start;
  } else if (colon != std::string_view::npos) {
    len = colon - start;
  }
  while (len > 0 && p[start + len - 1] == '.') --len;
  // No host name is longer than 253 characters; a longer one cannot be
  // resolved and would not fit the offsets kept for its labels.
  if (len == 0 || len > 255) return false;
  begin = start;
  end = start + len;
  return true;
}

namespace {

// Compares a host as written with one already lower-cased.
bool same_host(std::string_view written, std::string_view lower) {
  if (written.size() != lower.size()) return false;
  for (size_t i = 0; i < written.size(); ++i)
    if (ascii_lower(static_cast<unsigned char>(written[i])) != static_cast<unsigned char>(lower[i])) return false;
  return true;
}

}  // namespace

bool Request::assign(std::string_view url, std::string_view source_url, uint16_t type, uint8_t method) {
  url_.assign(url);
  lower_.resize(url.size());
  uint64_t chars = 0;
  for (size_t i = 0; i < url.size(); ++i) {
    unsigned char c = ascii_lower(static_cast<unsigned char>(url[i]));
    lower_[i] = static_cast<char>(c);
    chars |= char_bit(c);
  }
  url_chars_ = chars;
  type_ = type;
  method_ = method;
  token_count_ = 0;
  if (!find_host(lower_, host_begin_, host_end_)) return false;
  std::string_view target_host = host();
  std::string_view target_domain = host_hashes_.compute(target_host);

  // Requests of one page come in runs: the page's host, its registrable
  // domain and its hashes are kept from the previous request when the host
  // is the same.
  size_t sb = 0, se = 0;
  std::string_view source_host;
  if (find_host(source_url, sb, se)) source_host = source_url.substr(sb, se - sb);
  if (!same_host(source_host, source_host_)) {
    source_host_.assign(source_host);
    for (char& c : source_host_) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
    if (source_host_.empty()) {
      source_domain_len_ = 0;
      source_hashes_.count = source_hashes_.suffixes = 0;
    } else {
      source_domain_len_ = source_hashes_.compute(source_host_).size();
    }
  }
  if (source_host_.empty()) {
    third_party_ = strict_third_party_ = false;
  } else {
    std::string_view source_domain = std::string_view(source_host_).substr(source_host_.size() - source_domain_len_);
    third_party_ = source_domain != target_domain;
    strict_third_party_ = source_host_ != target_host;
  }

  // Tokens: runs of letters, digits and '%', as the index keys them.
  uint32_t h = kTokenSeed;
  size_t run = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(lower_.data());
  size_t n = lower_.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = p[i];
    if (is_token_char(c)) {
      h = token_hash_step(h, c);
      ++run;
    } else if (run) {
      if (token_count_ < kMaxTokens) tokens_[token_count_++] = token_hash_finish(h);
      h = kTokenSeed;
      run = 0;
    }
  }
  if (run && token_count_ < kMaxTokens) tokens_[token_count_++] = token_hash_finish(h);
  return true;
}

}  // namespace orvel::adblock
