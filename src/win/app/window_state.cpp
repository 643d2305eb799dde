/*
 * Carries the theme setting to the platform through one mapping, so the window and the application
 * get the same appearance.
 */
#include "win/app/window_state.h"

namespace orvel::win {
namespace {

platform::Appearance appearance_of(Theme theme) {
  switch (theme) {
    case Theme::Light: return platform::Appearance::Light;
    case Theme::Dark: return platform::Appearance::Dark;
    case Theme::System: break;
  }
  return platform::Appearance::System;
}

}  // namespace

void apply_window_state(App& app) {
  // Without a native window this step is skipped, but the application's appearance is still set.
  if (app.win.window) app.win.window->set_theme(appearance_of(app.settings.theme));
  apply_theme_to_views(app);
}

void apply_theme_to_views(App& app) {
  app.platform.set_app_appearance(appearance_of(app.settings.theme));
}

void set_chrome_mode(App& app) {
  app.win.float_chrome = false;
}

}  // namespace orvel::win
