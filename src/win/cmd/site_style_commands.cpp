/*
 * Keeps the per-site changes to how pages look and brings open pages in line with them. A boost is
 * normalized, stored in the settings and then sent as a script to the site's live pages in every
 * window, without a reload. Restoring hidden elements works differently: the site's record is
 * erased and the active tab reloads if it shows that site.
 */
#include "win/cmd/site_style_commands.h"

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/filters/boost_css.h"
#include "core/filters/boost_rules.h"
#include "core/filters/site_host.h"
#include "core/helpers/helpers.h"
#include "core/ipc/page_calls.h"
#include "core/text/utf8.h"
#include "win/app/page_post.h"
#include "win/cmd/shield_commands.h"
#include "win/content/view_ops.h"
#include "win/multiwin/window_list.h"

namespace orvel::win {
namespace {

// A boost that asks for nothing, whether switched on or not.
bool asks_nothing(const Boost& boost) {
  return boost.font.empty() && boost.look.empty() && text::trim_unicode_space(boost.css).empty();
}

// Sends the site's current style to each of its open pages, in every
// window; the active window stays active.
void restyle_site_pages(App& app, const std::string& key) {
  const auto boost = app.settings.boosts.find(key);
  // Read from the settings, so the edit must be stored before this runs. A site whose boost was
  // removed gets an empty style.
  const std::string css = boost != app.settings.boosts.end() ? build_boost_css(boost->second) : std::string();
  const std::string script = ipc::js_call_string("__orvelBoost", css);
  for_each_window(app, [&] {
    for (const tabs::Tab& tab : app.win.tabs.tabs) {
      // Each window in turn stands in as app.win here, so tabs and views belong to the same
      // window.
      if (site_key_for_url(tab.url) != key) continue;
      if (auto view = app.win.views.find(tab.id); view != app.win.views.end() && view->second.view)
        evaluate_script(view->second, script);
    }
  });
}

void boosts_changed(CommandEnv& env, const std::string& key) {
  env.app.settings_dirty = true;
  restyle_site_pages(env.app, key);
  env.services.push_settings(env.app);
  env.app.win.state_dirty = true;
}

}  // namespace

void handle_command(CommandEnv& env, const ipc::cmd::ZapReset& cmd) {
  App& app = env.app;
  const std::string key = shield_key(cmd.host);
  // Nothing was hidden for this site, so there is nothing to save or reload.
  if (app.settings.hidden_elements.erase(key) == 0) return;
  app.settings_dirty = true;
  if (const tabs::Tab* tab = app.win.tabs.active ? tabs::tab_by_id(app.win.tabs, *app.win.tabs.active) : nullptr) {
    std::optional<std::string> host = url_host(tab->url);
    std::string_view site = host ? std::string_view(*host) : std::string_view();
    while (site.starts_with("www.")) site.remove_prefix(4);
    if (host && site == key) {
      if (TabView* view = active_content_view(app); view && view->view) reload_view(*view);
    }
  }
  env.services.push_settings(app);
  app.win.state_dirty = true;
}

void handle_command(CommandEnv& env, const ipc::cmd::SetBoost& cmd) {
  std::map<std::string, Boost>& boosts = env.app.settings.boosts;
  const std::optional<std::string> key = normalize_site_host(cmd.host);
  if (!key) return;
  Boost boost = cmd.boost;
  // Normalized before the comparison below, so that input which cleans up to the stored boost
  // counts as no change.
  normalize_boost(boost);
  const auto kept = boosts.find(*key);
  if (kept != boosts.end() && kept->second == boost) return;
  // The limit holds back new sites only: with 300 stored, a 301st is refused while the existing
  // ones can still be edited.
  if (kept == boosts.end() && boosts.size() >= kMaxBoostedSites) return;
  // An empty boost is erased instead of stored, so it takes up none of the limited places.
  if (asks_nothing(boost))
    boosts.erase(*key);
  else
    boosts[*key] = std::move(boost);
  boosts_changed(env, *key);
}

void handle_command(CommandEnv& env, const ipc::cmd::RemoveBoost& cmd) {
  const std::optional<std::string> key = normalize_site_host(cmd.host);
  // Erasing reports how many entries went, so a site without a boost causes no save and no
  // restyling.
  if (key && env.app.settings.boosts.erase(*key) > 0) boosts_changed(env, *key);
}

void handle_command(CommandEnv& env, const ipc::cmd::OpenBoost&) {
  post_to_shell(env.app, {{"type", "openBoost"}});
}

}  // namespace orvel::win
