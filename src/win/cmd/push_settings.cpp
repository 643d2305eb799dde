#include "win/cmd/push_settings.h"

#include <nlohmann/json.hpp>

#include "core/profiles/profiles.h"
#include "core/settings/settings_json.h"
#include "win/app/page_post.h"

namespace orvel::win {

json::Value profiles_json(const App& app) {
  json::Value out = json::Value::array();
  for (const profiles::Profile& p : app.profiles.profiles) out.push_back(profiles::profile_to_json(p));
  return out;
}

json::Value settings_message(const App& app) {
  return {{"type", "settings"}, {"settings", settings_to_value(app.settings)}, {"profiles", profiles_json(app)}};
}

void push_settings(App& app) {
  broadcast_to_internal_pages(app, settings_message(app));
}

}  // namespace orvel::win
