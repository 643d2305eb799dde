#pragma once

#include <cstdint>

namespace orvel::downloads {

// The id for a new download record: one process-wide counter, starting at
// 1, safe to take from any thread, so ids are never reused within a run.
uint64_t next_download_id();

// Raises the counter to at least `at_least` (never lowers it), so records
// read from the list file keep their ids unique.
void raise_next_download_id(uint64_t at_least);

}  // namespace orvel::downloads
