#pragma once

#include "core/settings/settings.h"

namespace orvel {

// Brings a record into its known-good shape: numbers clamped, closed
// vocabularies checked, lists cleaned front to back, de-duplicated and
// capped, colours checked. Never fails; each bad value costs only itself.
void sanitize_settings(Settings& settings);

}  // namespace orvel
