#pragma once

// Reads what a card shows from the head of a page: Open Graph, Twitter and
// plain meta tags, the title element and an image_src link. Plain byte
// searches over the head only; no document tree is built, and hostile
// pages cost time in proportion to their length.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/linkcard/link_card_data.h"
#include "core/url/url.h"

namespace orvel::linkcard {

// The attributes of a tag, from the text after its name: (lower-case name,
// entity-decoded value) in the order written; an attribute without '='
// has the empty value.
std::vector<std::pair<std::string, std::string>> parse_tag_attributes(std::string_view text);

// The card of a page (without its picture): title, description, picture
// address resolved against `page` and site name, cleaned to their caps;
// `url` is the page's address.
LinkCardData parse_link_card_html(std::string_view text, const url::Url& page);

}  // namespace orvel::linkcard
