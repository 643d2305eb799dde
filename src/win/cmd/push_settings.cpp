/*
 * Builds one message holding both the settings and the profile list and broadcasts it, so a change
 * to either resends both to the internal pages.
 */
#include "win/cmd/push_settings.h"

#include <nlohmann/json.hpp>

#include "core/profiles/profiles.h"
#include "core/settings/settings_json.h"
#include "win/app/page_post.h"

namespace orvel::win {

json::Value settings_message(const App& app) {
  return {{"type", "settings"},
          {"settings", settings_to_value(app.settings)},
          {"profiles", profiles::profile_list_json(app.profiles)}};
}

void push_settings(App& app) {
  broadcast_to_internal_pages(app, settings_message(app));
}

}  // namespace orvel::win
