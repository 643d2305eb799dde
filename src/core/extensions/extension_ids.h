#pragma once

// Extension ids and the addresses that name them: the store's item pages
// and an extension's own pages.

#include <optional>
#include <string>
#include <string_view>

namespace orvel::extensions {

// Exactly 32 bytes, each one of `a`…`p`.
bool is_extension_id(std::string_view text);

// The id in what a user typed or pasted: the first run of lower-case
// ASCII letters that is an id.
std::optional<std::string> extension_id_from_input(std::string_view text);

// The id of the extension a store item page shows, when `url` is one.
std::optional<std::string> parse_store_url(std::string_view url);

// "chrome-extension://<id>/<path less its leading slashes>"; none for an
// invalid id or a path holding "..".
std::optional<std::string> extension_page_url(std::string_view id, std::string_view path);

}  // namespace orvel::extensions
