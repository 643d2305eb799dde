/*
 * Connects page messages to link cards, time limits and the extension store. Each function first
 * decides whether the request applies, by the filters, the limit rules or the tab's address, and
 * only then passes it on or builds an answer.
 */
#include "win/mod/page_message_services.h"

#include "core/extensions/extension_ids.h"
#include "core/filters/shields.h"
#include "core/helpers/helpers.h"
#include "core/limits/limit_json.h"
#include "win/app/link_cards.h"
#include "win/limits/limit_rules.h"

namespace orvel::win {
namespace {

bool blocked_by_filters(const App& app, std::string_view link, std::string_view page) {
  const auto& shared = app.content->shared;
  // The engine pointer is tested before it is dereferenced below. A page without a host is checked
  // against the shields as an empty host.
  return app.settings.adblock && shared.engine &&
         filters::shields_apply_to_host(shared.shields, url_host(page).value_or("")) &&
         filters::engine_blocks_request(*shared.engine, link, page);
}

}  // namespace

void start_link_hover(App& app, uint64_t tab, std::string_view doc_url, const ipc::content::LinkHover& hover) {
  if (blocked_by_filters(app, hover.url, doc_url)) return;
  on_link_hover(app, tab, hover.url, hover.x, hover.y, hover.w, hover.h, hover.dpr);
}

void end_link_hover(App& app, uint64_t tab) {
  on_link_hover_end(app, tab);
}

std::optional<json::Value> limit_row_for_url(App& app, std::string_view url) {
  const std::optional<limits::LimitUsage> status = limit_status_for_url(app, url);
  if (!status) return std::nullopt;
  return limits::usage_row_json(*status);
}

bool is_store_extension_page(const App& app, uint64_t tab) {
  const tabs::Tab* shown = tabs::tab_by_id(app.win.tabs, tab);
  // The tab is looked up in the active window only; a tab not found there and an incognito tab
  // both give false.
  return shown && !shown->incognito && extensions::parse_store_url(shown->url).has_value();
}

}  // namespace orvel::win
