/*
 * Filters a JSON value down to a relative path, returned as a copy of its own.
 */
#include "core/extensions/manifest_path.h"

#include <nlohmann/json.hpp>

#include "core/text/utf8.h"

namespace orvel::extensions {

std::optional<std::string> manifest_path(const json::Value* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  const auto& text = value->get_ref<const std::string&>();
  std::string_view path = text::trim_unicode_space(text);
  while (path.starts_with('/')) path.remove_prefix(1);
  // ".." is refused anywhere, so "a..b.html" fails as "../b.html" does. A text of only slashes is
  // empty by now.
  if (path.empty() || path.find("..") != std::string_view::npos || path.find(':') != std::string_view::npos ||
      path.find('\\') != std::string_view::npos)
    return std::nullopt;
  return std::string(path);
}

}  // namespace orvel::extensions
