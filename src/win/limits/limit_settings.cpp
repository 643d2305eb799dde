/*
 * Carries out changes to time limits and spreads their effects. An action on one limit alters the
 * usage record, while setting or removing a limit alters the settings list; either way the covers
 * are brought in line before the new usage goes to the open pages that show it. Changes to the
 * list all end in the same closing step, which also pushes the settings and marks every window's
 * state.
 */
#include "win/limits/limit_settings.h"

#include <algorithm>
#include <vector>

#include "core/limits/limit_action.h"
#include "core/limits/limit_json.h"
#include "core/limits/local_date.h"
#include "core/limits/time_limit_list.h"
#include "core/omnibox/internal_pages.h"
#include "win/app/page_post.h"
#include "win/cmd/push_settings.h"
#include "win/limits/view_cover.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {

void run_limit_action(App& app, std::string_view action, std::string_view host) {
  const std::vector<TimeLimit>& list = app.settings.time_limits;
  const auto limit = std::find_if(list.begin(), list.end(), [&](const TimeLimit& l) { return l.host == host; });
  if (limit == list.end()) return;
  UsageTracker& tracker = app.usage_tracker;
  // An action that isn't applied stops here, leaving the record clean and the pages without a
  // message.
  if (!limits::apply_limit_action(tracker.usage, limits::local_date_text(), *limit, action)) return;
  tracker.dirty = true;
  const std::string site = limit->host;
  // With the remembered figure gone, the next charge of this host counts as a change and asks for
  // a new snapshot.
  tracker.minutes_left.erase(site);
  refresh_limit(app, site, false);
  push_usage(app);
}

bool set_time_limit(App& app, std::string_view text, uint32_t minutes) {
  std::optional<std::string> host = limits::put_time_limit(app.settings.time_limits, text, minutes);
  if (!host) return false;
  apply_limit_settings(app, host);
  return true;
}

void remove_time_limit(App& app, std::string_view host) {
  limits::remove_time_limit(app.settings.time_limits, host);
  apply_limit_settings(app, std::string(host));
}

void apply_limit_settings(App& app, const std::optional<std::string>& host) {
  app.settings_dirty = true;
  // The remembered minutes were worked out under the old limits, so all of them go.
  app.usage_tracker.minutes_left.clear();
  if (host)
    refresh_limit(app, *host, false);
  else
    apply_limit_cover_everywhere(app);
  push_settings(app);
  push_usage(app);
  for_each_window(app, [&] { app.win.state_dirty = true; });
}

json::Value usage_json(const App& app) {
  return limits::usage_json(app.settings.time_limits, app.settings.time_limits_on, app.usage_tracker.usage,
                            limits::local_date_text());
}

void push_usage(App& app) {
  std::vector<uint64_t> pages;
  auto collect = [&](const WindowRecord& w) {
    for (const tabs::Tab& tab : w.tabs.tabs) {
      const std::optional<std::string_view> page = omnibox::internal_page_name(tab.url);
      // An address that is no internal page gives an empty optional, which equals neither name.
      if (page == "settings" || page == "privacy") pages.push_back(tab.id);
    }
  };
  collect(app.win);
  for (const WindowRecord& w : app.windows) collect(w);
  // The message is built once for all pages, and not at all when none is open.
  if (pages.empty()) return;
  const json::Value message = usage_json(app);
  for (uint64_t tab : pages) post_to_page(app, tab, message);
}

}  // namespace orvel::win
