#pragma once

#include <filesystem>

#include "core/extensions/files_writer.h"
#include "core/fd/unique_fd.h"

namespace orvel::extensions {

// Writes beneath a real folder, one component at a time from the folder's
// own descriptor: no link is ever followed, so nothing an archive brings
// can lead a write outside the folder. Files are regular files, mode 0666
// before the process's mask.
class FolderWriter final : public FilesWriter {
 public:
  explicit FolderWriter(std::filesystem::path top) : top_(std::move(top)) {}

  Status prepare() override;
  Status make_folder(std::span<const std::string> steps) override;
  Result<std::unique_ptr<FileOut>> create_file(std::span<const std::string> folder, const std::string& name) override;

 private:
  std::filesystem::path top_;
  UniqueFd top_fd_;
};

}  // namespace orvel::extensions
