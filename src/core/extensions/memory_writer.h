#pragma once

#include <map>
#include <set>
#include <string>

#include "core/extensions/files_writer.h"

namespace orvel::extensions {

// Keeps what an archive writes in memory, keyed by "/"-joined path.
class MemoryWriter final : public FilesWriter {
 public:
  Status prepare() override;
  Status make_folder(std::span<const std::string> steps) override;
  Result<std::unique_ptr<FileOut>> create_file(std::span<const std::string> folder, const std::string& name) override;

  bool prepared = false;
  std::set<std::string> folders;
  std::map<std::string, std::string> files;

 private:
  Result<std::string> walk(std::span<const std::string> steps);
};

}  // namespace orvel::extensions
