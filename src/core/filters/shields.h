#pragma once

// The per-site switches of blocking, and the two questions the browser
// asks the engine itself: a page's element hiding and a pop-up's address.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/adblock/engine.h"

namespace orvel {
struct Settings;
}

namespace orvel::filters {

struct ShieldConfig {
  std::set<std::string, std::less<>> exceptions;  // hosts without leading "www."
  bool adblock = true;
  bool cosmetic = true;  // cosmeticFiltering and (adblock or cookie banners)

  bool operator==(const ShieldConfig&) const = default;
};

ShieldConfig shield_policy(const Settings& settings);

// False for a host (leading "www." removed) in the exceptions.
bool shields_apply_to_host(const ShieldConfig& config, std::string_view host);

using CosmeticResources = adblock::PageCosmetics;
CosmeticResources cosmetic_resources_for_url(const adblock::Engine& engine, std::string_view url);

// Whether a pop-up to `target` opened by a page at `source` is an ad: asked
// both as "other" and as "popup", so "$popup" rules apply too.
bool engine_blocks_request(const adblock::Engine& engine, std::string_view target, std::string_view source);

std::vector<std::string> clone_string_list(const std::vector<std::string>& list);

}  // namespace orvel::filters
