#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvel::adblock {

// The hashes of a host's label suffixes ("a.b.c", "b.c", "c") and of its
// entity forms ("a.b", "b" for "a.b.c" under the public suffix "c"), in
// the form the engine stores host conditions.
struct HostHashes {
  static constexpr size_t kMax = 48;
  uint64_t hash[kMax];
  uint16_t start[kMax];  // offset of each label suffix in the host; entity entries have none
  uint8_t suffixes = 0;  // the first `suffixes` entries are label suffixes, the rest entities
  uint8_t count = 0;

  // Fills both kinds of entries for a lower-case host; gives its
  // registrable domain (as registrable_domain() does).
  std::string_view compute(std::string_view host);
  bool contains(uint64_t h) const {
    for (uint8_t i = 0; i < count; ++i)
      if (hash[i] == h) return true;
    return false;
  }
};

// How host conditions are stored: bit 0 marks a negated ("~") entry, and an
// entity ("example.*") entry is salted so it never equals a host entry.
constexpr uint64_t kEntitySalt = 0x5bd1e9955bd1e995ull;
constexpr uint64_t condition_key(uint64_t host_hash) {
  return host_hash & ~1ull;
}

// The registrable domain of a host (public-suffix list), or the host itself
// when it has none (an address, a bare suffix).
std::string_view registrable_domain(std::string_view host);

// One request to check, prepared once: lower-cased address, host spans,
// party, tokens and host hashes. A caller that checks many requests keeps
// one object and refills it, so checking allocates nothing once the
// buffers have grown.
class Request {
 public:
  static constexpr size_t kMaxTokens = 256;

  // False when the target address has no host the engine can read.
  bool assign(std::string_view url, std::string_view source_url, uint16_t type, uint8_t method);

  std::string_view url() const { return url_; }
  std::string_view url_lower() const { return lower_; }
  std::string_view host() const { return std::string_view(lower_).substr(host_begin_, host_end_ - host_begin_); }
  size_t host_begin() const { return host_begin_; }
  size_t host_end() const { return host_end_; }
  std::string_view source_host() const { return source_host_; }
  uint16_t type() const { return type_; }
  uint8_t method() const { return method_; }
  bool third_party() const { return third_party_; }
  // Whether the request goes to another host than its page's.
  bool strict_third_party() const { return strict_third_party_; }
  // The characters of the lower-cased address, as a char_bit() set.
  uint64_t url_chars() const { return url_chars_; }
  const uint32_t* tokens() const { return tokens_; }
  size_t token_count() const { return token_count_; }
  const HostHashes& host_hashes() const { return host_hashes_; }
  const HostHashes& source_hashes() const { return source_hashes_; }

 private:
  std::string url_;
  std::string lower_;
  std::string source_host_;
  size_t source_domain_len_ = 0;
  size_t host_begin_ = 0;
  size_t host_end_ = 0;
  uint16_t type_ = 0;
  uint8_t method_ = 0;
  bool third_party_ = false;
  bool strict_third_party_ = false;
  uint64_t url_chars_ = 0;
  uint32_t tokens_[kMaxTokens];
  size_t token_count_ = 0;
  HostHashes host_hashes_;
  HostHashes source_hashes_;
};

// Finds the host of an absolute address without a full parse: after
// "scheme://", without user info and port, without a trailing dot.
// False when there is no host.
bool find_host(std::string_view url, size_t& begin, size_t& end);

}  // namespace orvel::adblock
