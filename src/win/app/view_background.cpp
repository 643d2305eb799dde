/*
 * Picks one of two fixed colours; the desktop is asked only when the theme setting names neither
 * light nor dark.
 */
#include "win/app/view_background.h"

namespace orvel::win {
namespace {

// The lowest byte, alpha, is 0xFF in both, so they are opaque.
constexpr uint32_t kLightBackground = 0xFFFFFFFF;
constexpr uint32_t kDarkBackground = 0x161A1FFF;

}  // namespace

uint32_t view_background(App& app) {
  switch (app.settings.theme) {
    case Theme::Light: return kLightBackground;
    case Theme::Dark: return kDarkBackground;
    case Theme::System: break;
  }
  return app.platform.system_dark() ? kDarkBackground : kLightBackground;
}

}  // namespace orvel::win
