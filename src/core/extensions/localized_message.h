#pragma once

// Texts of a manifest that name a message of the extension's locales
// ("__MSG_<key>__").

#include <filesystem>
#include <string>
#include <string_view>

namespace orvel::extensions {

// The message `text` names, from _locales/<locale>/messages.json tried for
// "vi", the default locale, "en" and "en_US" in that order (keys compared
// ignoring ASCII case); the key itself when no locale has it. A text that
// names no message is the result as it is.
std::string localized_message(const std::filesystem::path& folder, std::string_view default_locale,
                              std::string_view text);

}  // namespace orvel::extensions
