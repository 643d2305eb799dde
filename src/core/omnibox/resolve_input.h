#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel::omnibox {

// The address for text typed into the address bar: an internal page for
// "orvel://<page>", an explicit address, a drive path, a local host (over
// http) or a public domain name (over https); anything else searches with
// the engine `engine_id`. Nothing only for blank text. Text starting with
// "javascript:" or "data:text/html" is never loaded, only searched for.
std::optional<std::string> resolve_input(std::string_view text, std::string_view engine_id);

// The address for one launch argument: an absolute path's file address, a
// "file:" address without a host, or text that resolves to an http or https
// address. Options, network shares, internal pages and every other scheme
// give nothing.
std::optional<std::string> arg_to_url(std::string_view argument, std::string_view engine_id);

}  // namespace orvel::omnibox
