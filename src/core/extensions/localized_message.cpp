/*
 * Replaces a text of the form "__MSG_key__" with the message of the first locale that has it.
 * localized_message cuts out the key and tries the locales in order, and message_in reads that
 * locale's file anew each time. A missing, malformed or unsuitable file yields nothing, which
 * moves the search on instead of failing it.
 */
#include "core/extensions/localized_message.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "core/extensions/json_file.h"

namespace orvel::extensions {
namespace {

constexpr std::string_view kPrefix = "__MSG_";
constexpr std::string_view kSuffix = "__";

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool is_plain_folder_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

std::optional<std::string> message_in(const std::filesystem::path& folder, std::string_view locale,
                                      std::string_view key) {
  auto messages = read_json_file(folder / "_locales" / locale / "messages.json");
  if (!messages || !messages->is_object()) return std::nullopt;
  // Keys come in ascending byte order: the first that matches wins.
  for (const auto& [name, entry] : messages->items()) {
    if (!equal_ignoring_ascii_case(name, key)) continue;
    // A matching name with an unusable entry ends this locale's search: if "Title" is malformed,
    // "title" after it is not tried.
    if (!entry.is_object()) return std::nullopt;
    const auto message = entry.find("message");
    if (message == entry.end() || !message->is_string()) return std::nullopt;
    return message->get<std::string>();
  }
  return std::nullopt;
}

}  // namespace

std::string localized_message(const std::filesystem::path& folder, std::string_view default_locale,
                              std::string_view text) {
  // The length test keeps prefix and suffix from overlapping: "__MSG__" has 7 characters, passes
  // both other tests, and would make the length below wrap around. The shortest match, 8
  // characters, has an empty key.
  if (text.size() < kPrefix.size() + kSuffix.size() || !text.starts_with(kPrefix) || !text.ends_with(kSuffix))
    return std::string(text);
  const std::string_view key = text.substr(kPrefix.size(), text.size() - kPrefix.size() - kSuffix.size());
  for (std::string_view locale :
       {std::string_view("vi"), default_locale, std::string_view("en"), std::string_view("en_US")}) {
    // default_locale becomes a path component, so an empty one, or one with a separator, is passed
    // over and "en" comes next.
    if (!is_plain_folder_name(locale)) continue;
    if (auto message = message_in(folder, locale, key)) return std::move(*message);
  }
  return std::string(key);
}

}  // namespace orvel::extensions
