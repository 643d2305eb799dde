#pragma once

// Plain string helpers over feed and page markup. They look for fixed
// spellings rather than parse: fast on any input and never failing, at the
// price of taking the first spelling that fits.

#include <optional>
#include <string>
#include <string_view>

namespace orvel::news {

// The text without its tags: every '<' and what follows it up to and
// including the next '>' is dropped (an unclosed '<' drops the rest, a lone
// '>' goes too); then runs of white space become single spaces and none is
// left at either end.
std::string strip_html_tags(std::string_view text);

// What stands between the first "<name>" (or "<name" and a space, tab or
// line feed, then its attributes) and the next "</name>", as written. An
// element closed by "/>" is passed over; a missing closing tag gives none.
std::optional<std::string> xml_element_text(std::string_view text, std::string_view name);

// The value of `attribute`, quoted with '"' or else with '\'', in the
// first tag that starts with "<element", its entities decoded. Later tags
// of that name are not tried.
std::optional<std::string> xml_attribute(std::string_view text, std::string_view element, std::string_view attribute);

}  // namespace orvel::news
