#pragma once

#include <string_view>

#include "core/adblock/filter.h"

namespace orvel::adblock {

enum class LineKind {
  kComment,  // blank lines, comments, list headers
  kNetwork,
  kCosmetic,
  kBadfilter,    // cancels the network rule whose identity it carries
  kUnsupported,  // a rule this engine has no use for (scriptlets, HTML filters, …)
};

// Parses one line of a filter list (already trimmed). Fills `net` for
// kNetwork and kBadfilter (only `identity` for the latter), `cosmetic` for
// kCosmetic; both are reset first.
LineKind parse_filter_line(std::string_view line, NetworkFilter& net, CosmeticFilter& cosmetic);

// Parses a comma-separated ("a.com,~b.com") or bar-separated list of host
// conditions. False when an entry is not a usable host (e.g. a regex).
bool parse_domain_list(std::string_view text, char separator, std::vector<DomainCondition>& out);

// Whether a selector needs a script to apply (text matching, tree walking,
// style changes); only plain CSS selectors are kept.
bool is_procedural_selector(std::string_view selector);

}  // namespace orvel::adblock
