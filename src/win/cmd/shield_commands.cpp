/*
 * Switches blocking off or on for one site and starts filter updates on request. A toggle edits
 * the exception list in the settings, derives the shared shield policy from the sanitized result,
 * and only then reloads the active tab, so that the page loads under the new policy.
 */
#include "win/cmd/shield_commands.h"

#include <algorithm>
#include <cctype>

#include "core/filters/shields.h"
#include "core/settings/sanitize.h"
#include "win/app/filter_updates.h"
#include "win/content/view_ops.h"

namespace orvel::win {

std::string shield_key(std::string_view host) {
  // The cast matters: isspace and tolower are undefined for negative char values, which bytes of
  // non-ASCII text can be.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!host.empty() && blank(host.front())) host.remove_prefix(1);
  while (!host.empty() && blank(host.back())) host.remove_suffix(1);
  while (host.starts_with("www.")) host.remove_prefix(4);
  std::string key(host);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return key;
}

void handle_command(CommandEnv& env, const ipc::cmd::ToggleShield& cmd) {
  App& app = env.app;
  const std::string key = shield_key(cmd.host);
  if (key.empty()) return;
  std::vector<std::string>& exceptions = app.settings.shield_exceptions;
  if (auto it = std::find(exceptions.begin(), exceptions.end(), key); it != exceptions.end())
    exceptions.erase(it);
  else
    exceptions.push_back(key);
  sanitize_settings(app.settings);
  app.settings_dirty = true;
  app.content->shared.shields = filters::shield_policy(app.settings);
  if (app.win.tabs.active) {
    auto view = app.win.views.find(*app.win.tabs.active);
    // The active tab may have no entry here, or an entry without a live view; then there is
    // nothing to reload.
    if (view != app.win.views.end() && view->second.view) reload_view(view->second);
  }
  env.services.push_settings(app);
  app.win.state_dirty = true;
}

void handle_command(CommandEnv& env, const ipc::cmd::UpdateFilters&) {
  update_filters(env.app, true, true);
}

}  // namespace orvel::win
