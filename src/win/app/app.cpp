/*
 * Binds App to its platform by reference: `platform` must outlive it.
 */
#include "win/app/app.h"

namespace orvel::win {

App::App(platform::Platform& platform, AppProxy proxy) : platform(platform), proxy(std::move(proxy)) {}

App::~App() = default;

}  // namespace orvel::win
