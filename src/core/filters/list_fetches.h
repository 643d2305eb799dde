#pragma once

// What became of the lists one filter run downloaded.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvel::filters {

// The ids stored, and why each of the others failed, in words a user
// reads (Vietnamese).
struct ListFetches {
  std::vector<std::string> stored{};
  std::map<std::string, std::string, std::less<>> failed{};
};

}  // namespace orvel::filters
