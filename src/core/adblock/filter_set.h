#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/adblock/filter.h"

namespace orvel::adblock {

// What parsing the added lists produced, for logs and tests.
struct ParseCounts {
  size_t network = 0;
  size_t cosmetic = 0;
  size_t badfilter = 0;
  size_t unsupported = 0;  // rules skipped because the engine cannot apply them
  size_t excluded = 0;     // lines inside "!#if" blocks that do not hold here
};

// Parsed rules waiting to be built into an engine. A set that keeps rule
// texts can also be converted to WebKit content rules; engines are built
// from sets without them.
class FilterSet {
 public:
  explicit FilterSet(bool keep_texts = false) : keep_texts_(keep_texts) {}

  // Adds every rule of a list text. Lines that are no rule for this engine
  // are skipped and counted, never refused.
  void add_list(std::string_view text);

  bool keeps_texts() const { return keep_texts_; }
  const ParseCounts& counts() const { return counts_; }
  const std::vector<NetworkFilter>& network() const { return network_; }
  const std::vector<CosmeticFilter>& cosmetic() const { return cosmetic_; }
  // Identities of the rules that "$badfilter" rules cancel.
  const std::vector<uint64_t>& badfilters() const { return badfilters_; }
  // The text of each network rule, in the order of network(); empty when
  // the set keeps no texts.
  const std::vector<std::string>& network_texts() const { return network_texts_; }

 private:
  bool keep_texts_;
  ParseCounts counts_;
  std::vector<NetworkFilter> network_;
  std::vector<CosmeticFilter> cosmetic_;
  std::vector<uint64_t> badfilters_;
  std::vector<std::string> network_texts_;
};

// Evaluates the condition of a "!#if" line for this browser: a WebKit
// browser on a desktop that runs neither scriptlets nor HTML filters.
bool preprocessor_condition_holds(std::string_view expression);

}  // namespace orvel::adblock
