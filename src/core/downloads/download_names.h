#pragma once

#include <string>
#include <string_view>

namespace orvel::downloads {

// The name a download's file goes by when nothing better is known.
inline constexpr std::string_view kFallbackFileName = "tệp tải xuống";

// The name shown for a download: the last component of `path`, else the
// last segment of `url` (without query and fragment) when it holds no ":",
// else "tệp tải xuống".
std::string display_name_of_path(std::string_view path, std::string_view url);

// Whether opening the file could run a program: its extension, in any case
// and ignoring trailing dots and spaces, is one of the dangerous ones.
bool is_dangerous_file(std::string_view path);

}  // namespace orvel::downloads
