#pragma once

#include "core/result.h"
#include "core/settings/settings.h"

namespace orvel {

// The settings of this run from settings.json in the data directory,
// migrated and normalised. Never fails: a missing or broken file gives the
// defaults (a broken one is set aside as settings.bad).
Settings load_settings();

// Writes settings.json; a failure is logged and returned, so that a caller
// that keeps a dirty mark can try again later.
Status save_settings(const Settings& settings);

// What load_settings does to the record it read: floatChrome is switched
// on once for records written before floatMigrated existed, then the
// record is normalised.
void settle_loaded_settings(Settings& settings);

}  // namespace orvel
