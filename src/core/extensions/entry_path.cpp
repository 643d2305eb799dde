/*
 * Checks an archive entry name in one pass over its components, building the literal steps and the
 * resolved path side by side and refusing the name at the first violation.
 */
#include "core/extensions/entry_path.h"

namespace orvel::extensions {
namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool is_drive(std::string_view component) {
  if (component.size() < 2 || component[1] != ':') return false;
  const char letter = component[0];
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

}  // namespace

std::optional<EntryPath> safe_entry_path(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  if (!name.empty() && is_separator(name.front())) return std::nullopt;
  EntryPath path;
  path.folder = !name.empty() && is_separator(name.back());
  bool first = true;
  std::size_t at = 0;
  // `<=` also visits the empty component after a trailing separator, which is then skipped.
  while (at <= name.size()) {
    std::size_t end = at;
    while (end < name.size() && !is_separator(name[end])) ++end;
    const std::string_view component = name.substr(at, end - at);
    at = end + 1;
    if (first && is_drive(component)) return std::nullopt;
    first = false;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // Tested at every "..", so "a/../../b" fails at the second one, while "a/../b" resolves to
      // "b".
      if (path.cleaned.empty()) return std::nullopt;
      path.cleaned.pop_back();
    } else {
      path.cleaned.emplace_back(component);
    }
    path.steps.emplace_back(component);
  }
  // A non-empty `cleaned` means `steps` has an element, so back() is valid here.
  if (!path.folder && (path.cleaned.empty() || path.steps.back() == "..")) return std::nullopt;
  return path;
}

}  // namespace orvel::extensions
