#pragma once

#include <zlib.h>

#include <string>

namespace orvel::testing {

// The whole content of a gzip-compressed file; a file that is not
// compressed reads as it is. Empty when the file cannot be opened.
inline std::string read_gzip(const std::string& path) {
  std::string out;
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return out;
  char buffer[1 << 16];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  gzclose(file);
  return out;
}

}  // namespace orvel::testing
