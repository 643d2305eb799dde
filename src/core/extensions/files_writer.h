#pragma once

// Where an archive's entries are written: a real folder, or memory (for
// checking the walk without a disk). Paths are the steps of a safe entry
// path: normal names and "..", which never climbs above the top.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace orvel::extensions {

// One file being written; finish() completes it.
class FileOut {
 public:
  virtual ~FileOut() = default;
  virtual Status write(std::string_view bytes) = 0;
  virtual Status finish() = 0;
};

class FilesWriter {
 public:
  virtual ~FilesWriter() = default;
  // Makes the top folder; called once, before anything is written.
  virtual Status prepare() = 0;
  // Makes each folder along `steps` that is missing.
  virtual Status make_folder(std::span<const std::string> steps) = 0;
  // Makes the folders along `folder`, then the file `name` in the last of
  // them, empty (an existing file is truncated).
  virtual Result<std::unique_ptr<FileOut>> create_file(std::span<const std::string> folder,
                                                       const std::string& name) = 0;
};

}  // namespace orvel::extensions
