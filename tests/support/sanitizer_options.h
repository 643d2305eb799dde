#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::testing {

// The sanitizers' option variables of this process as "NAME=value"
// entries for a child that runs as another user. A file they name (the
// suppressions) may sit in a folder only this user can enter, such as a
// checkout in root's home, and a sanitizer that cannot read it ends the
// child: each such file is copied into `folder`, which the other user can
// read, and named there instead. Options that name no file pass as they are.
inline std::vector<std::string> sanitizer_options_readable_in(const std::filesystem::path& folder) {
  constexpr std::string_view kFileOption = "suppressions=";
  std::vector<std::string> env;
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    const char* set = ::getenv(name);
    if (set == nullptr) continue;
    const std::string value = set;
    std::string rewritten;
    for (std::size_t at = 0; at <= value.size();) {
      std::size_t end = value.find(':', at);
      if (end == std::string::npos) end = value.size();
      std::string option = value.substr(at, end - at);
      at = end + 1;
      if (option.empty()) continue;
      if (option.starts_with(kFileOption)) {
        const std::filesystem::path file = option.substr(kFileOption.size());
        const std::filesystem::path copy = folder / (std::string(name) + "-" + file.filename().string());
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        (void)::chmod(copy.c_str(), 0644);
        option = std::string(kFileOption) + copy.string();
      }
      if (!rewritten.empty()) rewritten += ':';
      rewritten += option;
    }
    env.push_back(std::string(name) + "=" + rewritten);
  }
  return env;
}

}  // namespace orvel::testing
