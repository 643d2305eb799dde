#pragma once

#include <cstdint>

namespace orvel::extensions {

// What one install may bring: entries of an archive (or regular files of
// a folder), and bytes written in total.
inline constexpr std::uint64_t kMaxPackageFiles = 20'000;
inline constexpr std::uint64_t kMaxPackageBytes = 419'430'400;  // 400 MiB

}  // namespace orvel::extensions
