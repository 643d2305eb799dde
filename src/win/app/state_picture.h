#pragma once

// What a chrome page was last sent of its window's state: the picture a
// partial state is told apart from and laid over.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvel::win {

// One key of the "state" message with its value as compact JSON text.
using StatePart = std::pair<std::string, std::string>;

struct StatePicture {
  // Every key of the message, in the order the message lists them.
  std::vector<StatePart> parts;
  // Each tab of the list by id with its object's text, in the list's
  // order: the "tabs" part is these joined.
  std::vector<std::pair<uint64_t, std::string>> tabs;
};

}  // namespace orvel::win
