#include "core/adblock/request.h"

#include <libpsl.h>

#include <cstring>

#include "core/adblock/hash.h"

namespace orvel::adblock {

namespace {

const psl_ctx_t* public_suffixes() {
  // The built-in list is compiled into the library; its context is
  // immutable and lives as long as the process.
  static const psl_ctx_t* ctx = psl_builtin() ? psl_builtin() : psl_latest(nullptr);
  return ctx;
}

}  // namespace

std::string_view registrable_domain(std::string_view host) {
  if (host.empty() || host.size() >= 256) return host;
  // An address is its own domain: "10.0.0.1" and "www.0.1" share nothing.
  if (host.front() == '[' || host.find_first_not_of("0123456789.") == std::string_view::npos) return host;
  char buf[256];
  std::memcpy(buf, host.data(), host.size());
  buf[host.size()] = '\0';
  const psl_ctx_t* ctx = public_suffixes();
  const char* found = ctx ? psl_registrable_domain(ctx, buf) : nullptr;
  if (!found) return host;
  return host.substr(static_cast<size_t>(found - buf));
}

void HostHashes::compute(std::string_view host, std::string_view registrable) {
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
  // Entity forms: the host without its public suffix, and each of its
  // label suffixes ("a.b.example" gives "example", "b.example", …).
  size_t dot = registrable.find('.');
  if (dot == std::string_view::npos || registrable.size() > host.size()) return;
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
}

bool find_host(std::string_view url, size_t& begin, size_t& end) {
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return false;
  size_t start = scheme + 3;
  size_t stop = url.find_first_of("/?#", start);
  if (stop == std::string_view::npos) stop = url.size();
  std::string_view authority = url.substr(start, stop - start);
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    start += at + 1;
    authority.remove_prefix(at + 1);
  }
  size_t len = authority.size();
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    len = close + 1;
  } else if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
    len = colon;
  }
  while (len > 0 && authority[len - 1] == '.') --len;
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
  for (size_t i = 0; i < url.size(); ++i)
    lower_[i] = static_cast<char>(ascii_lower(static_cast<unsigned char>(url[i])));
  type_ = type;
  method_ = method;
  token_count_ = 0;
  if (!find_host(lower_, host_begin_, host_end_)) return false;
  std::string_view target_host = host();
  std::string_view target_domain = registrable_domain(target_host);
  host_hashes_.compute(target_host, target_domain);

  // Requests of one page come in runs: the page's host, its registrable
  // domain and its hashes are kept from the previous request when the host
  // is the same.
  size_t sb = 0, se = 0;
  std::string_view source_host;
  if (find_host(source_url, sb, se)) source_host = source_url.substr(sb, se - sb);
  if (!same_host(source_host, source_host_)) {
    source_host_.assign(source_host);
    for (char& c : source_host_) c = static_cast<char>(ascii_lower(static_cast<unsigned char>(c)));
    source_domain_len_ = source_host_.empty() ? 0 : registrable_domain(source_host_).size();
    if (source_host_.empty()) {
      source_hashes_.count = source_hashes_.suffixes = 0;
    } else {
      source_hashes_.compute(source_host_,
                             std::string_view(source_host_).substr(source_host_.size() - source_domain_len_));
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
