#pragma once

// The files of one save, reserved before anything is written: the target
// and the temporary file beside it, or only the temporary file when the
// user chose a target that may already be there.

#include <filesystem>
#include <string>

#include "core/downloads/reserve_file.h"
#include "core/result.h"

namespace orvel::mediasave {

struct SaveFiles {
  std::filesystem::path target;
  std::filesystem::path part;
  // What this save made, removed with it unless the save goes through.
  downloads::ReservedFile made;
};

// A free name for `name` in `folder`, taken with its temporary file.
Result<SaveFiles> reserve_save_files(const std::filesystem::path& folder, std::string_view name);

// For a target the user chose: only its temporary file is made, created
// exclusively, so that nothing of the user's is truncated or removed. A
// temporary file already there fails.
Result<SaveFiles> reserve_part_for(const std::filesystem::path& target);

// Moves the finished temporary file over the target and keeps it.
Status finish_save_files(SaveFiles& files);

}  // namespace orvel::mediasave
