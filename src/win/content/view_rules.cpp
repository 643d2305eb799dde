/*
 * Picks a view's rule list by number and hands it to the engine only when that number changes. A
 * decided navigation switches the list early, and rules_address then keeps the target as the
 * address to go by until the page arrives or the decision lapses.
 */
#include "win/content/view_rules.h"

#include "core/helpers/helpers.h"

namespace orvel::win {
namespace {

constexpr auto kDecisionHold = std::chrono::seconds(1);

}  // namespace

uint64_t wanted_rule_list(const ContentShared& shared, const std::optional<std::string>& host) {
  if (!shared.shields.adblock || !shared.rule_list) return 0;
  // An unknown host cannot be matched against the exceptions, so it keeps the list.
  if (host && !host->empty() && !filters::shields_apply_to_host(shared.shields, *host)) return 0;
  return shared.rule_list->seq;
}

void align_view_rules(PolledView& entry, const ContentShared& shared, std::string_view url) {
  if (!entry.view) return;
  const uint64_t wanted = wanted_rule_list(shared, url_host(url));
  if (wanted == entry.applied_rules) return;
  entry.applied_rules = wanted;
  entry.view->set_rule_list(wanted == 0 ? nullptr : shared.rule_list->list);
}

void note_decided_navigation(PolledView& entry, const ContentShared& shared, std::string url, platform::Instant now) {
  // Must come before the move below, which empties `url`.
  align_view_rules(entry, shared, url);
  entry.decided_url = std::move(url);
  entry.decided_at = now;
}

std::string rules_address(PolledView& entry, const std::string& shown, bool loading, platform::Instant now) {
  if (entry.decided_url) {
    // Going from a.example to b.example, the target holds while a.example is still shown and
    // loading. Once loading is false and more than a second has passed since the decision, it is
    // dropped.
    const bool arrived = url_host(shown) == url_host(*entry.decided_url);
    const bool dropped = !loading && now - entry.decided_at > kDecisionHold;
    if (arrived || dropped) entry.decided_url.reset();
  }
  return entry.decided_url ? *entry.decided_url : shown;
}

}  // namespace orvel::win
