#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
//
// Every part of the browser that asks about public suffixes (the address
// bar, the filter engine's party checks) asks the one shared list, so a
// host never gets two answers.
class PublicSuffixList {
 public:
  // The system's current list: the rules' text file the system keeps up
  // to date (the one the library's own copy was made from); when that file
  // cannot be read, the newest list the library has.
  static Result<PublicSuffixList> load();

  // The rules of a text file in the list's format ("co.uk", "*.ck",
  // "!www.ck"), read once.
  static Result<PublicSuffixList> load_file(const std::string& path);

  // The list every caller shares, loaded at its first use and only read
  // from then on; null when no list could be loaded.
  static const PublicSuffixList* shared();

  // The text the rules were read from; empty when they are the library's
  // own, so that a table built from this text answers as the list does.
  std::string_view text() const { return text_; }
  // The library's handle of the rules, for callers that ask it directly.
  const psl_ctx_st* context() const { return ctx_.get(); }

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
  PublicSuffixList(psl_ctx_st* ctx, std::string text) : ctx_(ctx), text_(std::move(text)) {}

  std::unique_ptr<psl_ctx_st, Free> ctx_;
  std::string text_;
};

}  // namespace orvel::omnibox
