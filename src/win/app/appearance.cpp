/*
 * Resolves the theme setting to dark or light, asking the platform only for System.
 */
#include "win/app/appearance.h"

namespace orvel::win {

bool shows_dark(const App& app) {
  switch (app.settings.theme) {
    case Theme::Dark: return true;
    case Theme::Light: return false;
    case Theme::System: break;
  }
  return app.platform.system_dark();
}

}  // namespace orvel::win
