/*
 * Keeps the cover on each view in step with the limit of its page. A view id leads to its address,
 * the address to today's status, and the result is compared with the set of covered views; only a
 * difference runs a script and updates the set. The wider refreshes collect the ids of matching
 * views and pass them one by one through that same check, so repeating them does no harm.
 */
#include "win/limits/view_cover.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/helpers/helpers.h"
#include "core/limits/limit_cover.h"
#include "core/limits/limit_json.h"
#include "core/paths/paths.h"
#include "win/app/page_post.h"
#include "win/content/view_ops.h"
#include "win/limits/limit_rules.h"
#include "win/multiwin/window_list.h"
#include "win/side/side_views.h"

namespace orvel::win {
namespace {

struct ViewPage {
  std::string url;
  bool audible = false;
};

std::optional<ViewPage> page_of(const App& app, uint64_t view) {
  // Ids from kFirstSideViewId up belong to side apps, lower ones to tabs.
  if (view >= kFirstSideViewId) {
    const SideView* side = side_view_by_id(app, view);
    if (!side) return std::nullopt;
    return ViewPage{side->url, side->audible};
  }
  const tabs::Tab* tab = tab_anywhere(app, view);
  if (!tab) return std::nullopt;
  return ViewPage{tab->url, tab->audible};
}

ContentView* content_of(App& app, uint64_t view) {
  if (view >= kFirstSideViewId) {
    SideView* side = side_view_by_id(app, view);
    // A side app can be listed without a live view; null then tells the caller there is nothing to
    // run a script in.
    return side && side->view.view ? &side->view : nullptr;
  }
  TabView* tab = find_tab(app, view);
  return tab && tab->view ? tab : nullptr;
}

bool on_host(std::string_view url, std::string_view host) {
  const std::optional<std::string> page_host = url_host(url);
  // The limit's host comes first: a page on a subdomain matches its parent's limit, so the two
  // arguments can't be swapped.
  return page_host && paths::host_matches(host, *page_host);
}

// The views whose page address passes `keep`: the tabs of this window, then
// of the others, then the side apps.
template <class Keep>
std::vector<uint64_t> views_where(const App& app, Keep keep) {
  std::vector<uint64_t> views;
  auto tabs_of = [&](const WindowRecord& w) {
    for (const tabs::Tab& tab : w.tabs.tabs)
      if (keep(tab.url)) views.push_back(tab.id);
  };
  tabs_of(app.win);
  for (const WindowRecord& w : app.windows) tabs_of(w);
  for (const auto& [id, side] : app.side.views)
    if (keep(side.url)) views.push_back(side.view_id);
  return views;
}

}  // namespace

void apply_limit_cover(App& app, uint64_t view) {
  const std::optional<ViewPage> page = page_of(app, view);
  if (!page) return;
  const std::optional<limits::LimitUsage> status = limit_status_for_url(app, page->url);
  // No limit counts as not over, so a cover is lifted once its limit has been removed.
  const bool over = status && status->status == limits::LimitStatus::Over;
  std::set<uint64_t>& covered = app.usage_tracker.covered_views;
  // Covered and over, or uncovered and within the limit: nothing to do in either case.
  if (covered.contains(view) == over) return;
  ContentView* content = content_of(app, view);
  // Returns without touching the set, so a later call for this view still sees the difference and
  // tries again.
  if (!content) return;
  if (over) {
    evaluate_script(*content, limits::limit_cover_script(*status));
    if (page->audible) send_media_command(*content, "pause", std::nullopt);
    covered.insert(view);
  } else {
    evaluate_script(*content, limits::limit_uncover_script());
    covered.erase(view);
  }
}

// Without this the set would still hold the view, and the check above would take the new document
// for covered.
void forget_limit_cover(App& app, uint64_t view) {
  app.usage_tracker.covered_views.erase(view);
}

void refresh_limit(App& app, std::string_view host, bool became_over) {
  for (uint64_t view : views_where(app, [&](std::string_view url) { return on_host(url, host); }))
    apply_limit_cover(app, view);

  if (became_over && app.win.tabs.active) {
    const tabs::Tab* active = tabs::tab_by_id(app.win.tabs, *app.win.tabs.active);
    const std::optional<limits::LimitUsage> status = active ? limit_status_for_url(app, active->url) : std::nullopt;
    // The active page may fall under a different limit than the one that ran out; the popup opens
    // only when the hosts are equal.
    if (status && status->host == host)
      post_to_shell(app, {{"type", "limitMenu"}, {"limit", limits::usage_row_json(*status)}, {"reached", true}});
  }
  // Reached with or without a popup, so the snapshot follows any refresh of a limit.
  app.win.state_dirty = true;
}

void apply_limit_cover_everywhere(App& app) {
  for (uint64_t view : views_where(app, [](std::string_view) { return true; })) apply_limit_cover(app, view);
}

}  // namespace orvel::win
