/*
 * Finds the limit for a page by taking the host out of its address, tidying it and comparing it
 * with every limit in the list.
 */
#include "core/limits/limit_match.h"

#include <string>

#include "core/helpers/helpers.h"
#include "core/paths/paths.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace orvel::limits {

std::optional<TimeLimit> match_time_limit(std::span<const TimeLimit> limits, std::string_view host) {
  std::string prepared = text::ascii_lower(text::trim_unicode_space(host));
  if (prepared.starts_with("www.")) prepared.erase(0, 4);
  const TimeLimit* best = nullptr;
  // `best` points into the caller's list; the result is a copy. Using >= lets a later limit
  // replace an equally long one.
  for (const TimeLimit& limit : limits)
    if (paths::host_matches(limit.host, prepared) && (!best || limit.host.size() >= best->host.size())) best = &limit;
  if (!best) return std::nullopt;
  return *best;
}

std::optional<TimeLimit> limit_for_address(std::span<const TimeLimit> limits, bool on, std::string_view address) {
  if (!on || limits.empty() || !address.starts_with("http")) return std::nullopt;
  const std::optional<std::string> host = url_host(address);
  if (!host) return std::nullopt;
  return match_time_limit(limits, *host);
}

}  // namespace orvel::limits
