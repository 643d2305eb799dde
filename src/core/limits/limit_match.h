#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/settings/nested.h"

namespace orvel::limits {

// The limit that applies to a host: one on the host itself or on a domain
// it belongs to. The most specific limit wins; of two equally long ones the
// later in the list.
std::optional<TimeLimit> match_time_limit(std::span<const TimeLimit> limits, std::string_view host);

// The limit that applies to a page address while limits are `on`. Only
// http and https pages are ever limited.
std::optional<TimeLimit> limit_for_address(std::span<const TimeLimit> limits, bool on, std::string_view address);

}  // namespace orvel::limits
