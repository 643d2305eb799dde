#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

struct psl_ctx_st;

namespace orvel::omnibox {

// The public suffix of a host: its length in bytes, and whether a rule of
// the list matched it (false when only the implicit "*" rule did, as for
// the last label of "example.notatld").
struct PublicSuffix {
  std::size_t length;
  bool explicit_rule;
};

// The public-suffix list. Hosts are given in lower-case UTF-8 or in their
// ASCII (Punycode) form; ASCII letters are lowered here, other letters
// must already be (the IDNA mapping does that).
class PublicSuffixList {
 public:
  // The newest list the system has: the distribution's file or the copy
  // built into the library, whichever is more recent.
  static Result<PublicSuffixList> load();

  // The list every caller shares, loaded at its first use and only read
  // from then on; null when no list could be loaded.
  static const PublicSuffixList* shared();

  // Nothing for an empty host or one holding a NUL byte.
  std::optional<PublicSuffix> suffix_of(std::string_view host) const;

  // The public suffix and the label before it ("example.co.uk" for
  // "www.example.co.uk"), lower-cased; nothing when the host is itself a
  // public suffix or has an empty label.
  std::optional<std::string> registrable_domain(std::string_view host) const;

 private:
  struct Free {
    void operator()(psl_ctx_st* ctx) const;
  };
  explicit PublicSuffixList(psl_ctx_st* ctx) : ctx_(ctx) {}

  std::unique_ptr<psl_ctx_st, Free> ctx_;
};

}  // namespace orvel::omnibox
