#pragma once

// One field of every record of a list, in list order, for comparing a
// list's order and contents at a glance.

#include <string>
#include <vector>

#include "core/extensions/extension.h"

namespace orvel::extensions {

template <class Field>
std::vector<std::string> listed(const std::vector<Extension>& list, Field field) {
  std::vector<std::string> out;
  for (const Extension& e : list) out.push_back(e.*field);
  return out;
}

inline std::vector<std::string> dirs(const std::vector<Extension>& list) {
  return listed(list, &Extension::dir);
}

inline std::vector<std::string> names(const std::vector<Extension>& list) {
  return listed(list, &Extension::name);
}

}  // namespace orvel::extensions
