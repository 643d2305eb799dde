#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/adblock/filter_set.h"
#include "core/adblock/request.h"
#include "core/result.h"

namespace re2 {
class RE2;
}

namespace orvel::adblock {

// The answer of the network check of one request.
struct NetworkCheck {
  bool matched = false;    // the request is to be blocked
  bool filter = false;     // a blocking rule matched
  bool exception = false;  // an exception rule lifted that match
  bool important = false;  // the blocking rule was "$important"; exceptions do not apply
  bool redirect = false;   // the rule asked for a substitute resource (never served: the request is blocked)
};

// What element hiding applies to one page address.
struct PageCosmetics {
  std::vector<std::string> hide;        // selectors, ascending by bytes, no duplicates
  std::string script;                   // always empty: no scriptlet resources are loaded
  bool generichide = false;             // generic rules are off for the page
  std::vector<std::string> exceptions;  // selectors exempted on the page, ascending
};

// The filter engine: built once from a FilterSet, immutable afterwards,
// safe to query from several threads. Its memory is a handful of flat
// arrays, which is also its serialised form.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(Engine&&) noexcept;
  Engine& operator=(Engine&&) noexcept;

  // Builds with every optimisation: rare-token buckets, host tables,
  // cancelled ("$badfilter") rules dropped. An empty set gives an engine
  // that matches nothing.
  static Engine build(const FilterSet& set);

  std::vector<unsigned char> serialize() const;
  // Refuses bytes that are damaged, truncated or written by another
  // version of the engine; never reads outside `bytes`.
  static Result<Engine> deserialize(std::string_view bytes);

  NetworkCheck check(const Request& request) const;

  // The address-specific element-hiding query.
  PageCosmetics page_cosmetics(std::string_view page_url) const;
  // Generic hiding selectors keyed by the page's class names and ids,
  // leaving out the page's exceptions (sorted, as page_cosmetics gives
  // them).
  std::vector<std::string> class_id_selectors(const std::vector<std::string>& classes,
                                              const std::vector<std::string>& ids,
                                              const std::vector<std::string>& exceptions) const;

  size_t network_rule_count() const;
  size_t cosmetic_rule_count() const;
  // Bytes held by the engine's arrays (compiled regexes not included).
  size_t memory_bytes() const;

  struct Data;

 private:
  explicit Engine(std::unique_ptr<Data> data);
  std::unique_ptr<Data> d_;
};

}  // namespace orvel::adblock
