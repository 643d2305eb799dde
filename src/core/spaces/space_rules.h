#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/settings/nested.h"

namespace orvel {

// What one pass over a list of spaces has kept so far.
struct SpacePass {
  std::set<std::pair<std::string, uint32_t>> kept;  // (profile, id)
  std::map<std::string, uint32_t> counters;         // per profile, from 1
};

// Decides whether `space` stays in the list being walked, and cleans its
// name and colour when it does. A profile keeps at most 8 spaces besides
// its own (id 0); an empty profile or a repeated (profile, id) is refused.
bool push_unique_space(SpacePass& pass, Space& space);

}  // namespace orvel
