#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace orvel::downloads {

// Numbered names a web view's download tries ("report (1).pdf" up to
// "report (999).pdf"), and the ones every other save tries.
inline constexpr unsigned kDownloadNumberedNames = 999;
inline constexpr unsigned kSaveNumberedNames = 9999;
// Names with a random tag ("report (1a2b3c4d).pdf") tried once the
// numbered ones are all taken.
inline constexpr unsigned kRandomNames = 16;

// A file name taken in a folder for one save: created empty, so that no
// other save takes it meanwhile and no file of the user's is overwritten.
// Unless kept, the files it made go with it: a failed or cancelled save
// leaves nothing behind, and nothing it did not make is touched.
class ReservedFile {
 public:
  ReservedFile() = default;
  ReservedFile(std::filesystem::path path, std::filesystem::path part);
  ReservedFile(ReservedFile&& other) noexcept;
  ReservedFile& operator=(ReservedFile&& other) noexcept;
  ReservedFile(const ReservedFile&) = delete;
  ReservedFile& operator=(const ReservedFile&) = delete;
  ~ReservedFile();

  // The file the save writes.
  const std::filesystem::path& path() const { return path_; }
  // Its temporary file, when one was reserved with it; else empty.
  const std::filesystem::path& part() const { return part_; }

  // The save went through: nothing is removed any more.
  void keep();

 private:
  void remove_made();

  std::filesystem::path path_;
  std::filesystem::path part_;
  bool owned_ = false;
};

// The temporary file a save writes before it renames it to `target`:
// ".part" after the extension ("clip.mp4.part"), "..part" after a name
// without one ("clip..part").
std::filesystem::path part_path_of(const std::filesystem::path& target);

// Takes a free name for `name` in `folder`: the name itself (cut to the
// saved-name limit), else "stem (n).ext" for n up to `numbered`, else
// "stem (8 random hex digits).ext" up to kRandomNames times. Each name is
// created exclusively (mode 0666 less the umask), so a name that exists in
// any form (file, folder, link, dangling or not) is passed over. With
// `with_part`, the name's temporary file is created with it and a name
// whose temporary file exists is passed over too. Fails when `name` is not
// a plain file name, when creating fails other than by the name existing,
// or when every name is taken.
Result<ReservedFile> reserve_file(const std::filesystem::path& folder, std::string_view name, unsigned numbered,
                                  bool with_part = false);

// A free path for a saved media file or image: reserve_file with the 9999
// numbered names.
Result<ReservedFile> unique_file_path(const std::filesystem::path& folder, std::string_view name,
                                      bool with_part = false);

}  // namespace orvel::downloads
