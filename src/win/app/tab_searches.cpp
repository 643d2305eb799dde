/*
 * Finds tabs across windows by testing their addresses, with the active window first and the
 * parked ones after it. Some searches also demand a live view, because their result is about to be
 * posted to. Results are ids, so they stay harmless to hold when a tab closes, but must be looked
 * up again before use.
 */
#include "win/app/tab_searches.h"

#include <string>

#include "core/helpers/helpers.h"
#include "core/omnibox/internal_pages.h"
#include "core/paths/paths.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

// Stops at the first tab that `match` accepts, so a condition such as liveness belongs inside
// `match`: tested afterwards, a sleeping first match would hide a live one further on.
template <class Match>
std::optional<uint64_t> first_tab(const App& app, Match match) {
  for (const tabs::Tab& tab : app.win.tabs.tabs)
    if (match(tab)) return tab.id;
  for (const WindowRecord& w : app.windows)
    for (const tabs::Tab& tab : w.tabs.tabs)
      if (match(tab)) return tab.id;
  return std::nullopt;
}

bool shows_page(const tabs::Tab& tab, std::string_view page) {
  return omnibox::internal_page_name(tab.url) == page;
}

// The page must be live to take what is posted to it.
std::optional<uint64_t> find_live_page(App& app, std::string_view page) {
  return first_tab(app,
                   [&](const tabs::Tab& tab) { return shows_page(tab, page) && find_tab(app, tab.id) != nullptr; });
}

}  // namespace

std::optional<uint64_t> find_tasks_tab(App& app) {
  return find_live_page(app, "tasks");
}

std::vector<uint64_t> live_page_tabs(App& app, std::string_view page) {
  std::vector<uint64_t> ids;
  auto collect = [&](const WindowRecord& w) {
    for (const tabs::Tab& tab : w.tabs.tabs)
      if (shows_page(tab, page)) ids.push_back(tab.id);
  };
  collect(app.win);
  for (const WindowRecord& w : app.windows) collect(w);
  // Dropping the ids without a live view afterwards keeps the rest in visiting order.
  std::erase_if(ids, [&](uint64_t id) { return find_tab(app, id) == nullptr; });
  return ids;
}

std::optional<uint64_t> find_settings_tab(App& app) {
  // No live view is asked for, so a sleeping settings tab is found as well.
  return first_tab(app, [](const tabs::Tab& tab) { return shows_page(tab, "privacy") || shows_page(tab, "settings"); });
}

std::optional<uint64_t> find_downloads_tab(App& app) {
  return find_live_page(app, "downloads");
}

std::optional<uint64_t> find_limit_tab(App& app, std::string_view domain) {
  return first_tab(app, [&](const tabs::Tab& tab) {
    // An address without a host never matches.
    const std::optional<std::string> host = url_host(tab.url);
    return host && paths::host_matches(domain, *host);
  });
}

}  // namespace orvel::win
