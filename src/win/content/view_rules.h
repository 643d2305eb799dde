#pragma once

// Which compiled rule list a content view should carry, and bringing the
// view in line: the current list while ad blocking is on and the page's
// site is not excepted, none otherwise.

#include <cstdint>
#include <optional>
#include <string_view>

#include "win/content/content_registry.h"

namespace orvel::win {

// The number of the list a page on `host` wants; 0 for none. No host (or
// an empty one) wants the current list.
uint64_t wanted_rule_list(const ContentShared& shared, const std::optional<std::string>& host);

// Gives the view the list a page at `url` wants, when it carries another.
void align_view_rules(PolledView& entry, const ContentShared& shared, std::string_view url);

// The engine decided to send the page to `url`: the view takes that site's
// list before the request leaves, and keeps it while the load is on its way.
void note_decided_navigation(PolledView& entry, const ContentShared& shared, std::string url, platform::Instant now);

// The address whose list the view should carry: the decided target until
// the page shown is on its site, or until no load followed the decision for
// a second (the engine's check also covers frames within the page, and a
// decision can be dropped); the page shown otherwise.
std::string rules_address(PolledView& entry, const std::string& shown, bool loading, platform::Instant now);

}  // namespace orvel::win
