#pragma once

// What the application and every content view consult about blocking: the
// filter engine in force, the shield switches, the compiled content-rule
// list views should carry, and the content flags the settings copy here.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/adblock/engine.h"
#include "core/filters/shields.h"
#include "platform/platform.h"

namespace orvel::win {

// A compiled rule list made current, with the number that tells a view
// whether it carries it; numbers are never reused.
struct CurrentRuleList {
  uint64_t seq = 0;
  std::shared_ptr<platform::RuleList> list;
};

struct ContentShared {
  std::shared_ptr<const adblock::Engine> engine;  // replaced whole
  filters::ShieldConfig shields;                  // replaced whole
  std::optional<CurrentRuleList> rule_list;
  uint64_t next_rule_list_seq = 1;
  // Install requests are numbered: a compile or look-up that ends after a
  // later request was made neither becomes current nor prunes the store.
  uint64_t rules_requested = 0;
  std::optional<std::string> requested_key;  // the latest request's key
  // A start's first list is on its way: the views' navigations wait for it
  // (until `start_rules_until` at the latest), so that a first page's
  // requests never leave unfiltered.
  bool start_rules_pending = false;
  platform::Instant start_rules_until{};
  bool https_only = true;
  bool ask_download = false;
  // The download folder setting as it stands: each download reads it when
  // it starts, so a folder chosen or reset counts for the next file of
  // every tab already open.
  std::string download_dir;
  // Hosts the user let load over plain HTTP after their secure connection
  // failed, for the rest of the run.
  std::set<std::string, std::less<>> http_fallback_hosts;
  // The `popupAllow` setting: sites whose scripts may open windows without
  // the user's click.
  std::vector<std::string> popup_allow;
};

}  // namespace orvel::win
