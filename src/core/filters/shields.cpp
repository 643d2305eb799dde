#include "core/filters/shields.h"

#include "core/adblock/filter.h"
#include "core/adblock/request.h"
#include "core/settings/settings.h"

namespace orvel::filters {

namespace {

std::string_view without_www(std::string_view host) {
  while (host.starts_with("www.")) host.remove_prefix(4);
  return host;
}

bool blocks_as(const adblock::Engine& engine, std::string_view target, std::string_view source, uint16_t type) {
  adblock::Request request;
  // An address pair that cannot be made into a request is treated as not blocked.
  if (!request.assign(target, source, type, adblock::kMethodGet)) return false;
  adblock::NetworkCheck check = engine.check(request);
  // A reported filter is enough to block even when `matched` is false, unless an exception came
  // with it.
  return check.matched || (check.filter && !check.exception);
}

}  // namespace

ShieldConfig shield_policy(const Settings& settings) {
  ShieldConfig config;
  for (const std::string& entry : settings.shield_exceptions) config.exceptions.emplace(without_www(entry));
  config.adblock = settings.adblock;
  // Element hiding needs its own switch and at least one kind of blocking switched on.
  config.cosmetic = settings.cosmetic_filtering && (settings.adblock || settings.block_cookie_banners);
  return config;
}

bool shields_apply_to_host(const ShieldConfig& config, std::string_view host) {
  return !config.exceptions.contains(without_www(host));
}

CosmeticResources cosmetic_resources_for_url(const adblock::Engine& engine, std::string_view url) {
  return engine.page_cosmetics(url);
}

// A pop-up is an ad when the lists block its address as a plain request or
// as a pop-up: "$popup" rules answer only the second question.
bool engine_blocks_request(const adblock::Engine& engine, std::string_view target, std::string_view source) {
  return blocks_as(engine, target, source, adblock::kTypeOther) ||
         blocks_as(engine, target, source, adblock::kTypePopup);
}

std::vector<std::string> clone_string_list(const std::vector<std::string>& list) {
  return list;
}

}  // namespace orvel::filters
