#pragma once

// Reads what a card shows from the head of a page: Open Graph, Twitter and
// plain meta tags, the title element and an image_src link. The head (the
// text before the first "<body") is read by the HTML parser, with no
// network and no error output; its elements count in document order.

#include <string>
#include <string_view>

#include "core/linkcard/link_card_data.h"
#include "core/url/url.h"

namespace orvel::linkcard {

// Readies the HTML parser for use from several threads. Called once on the
// main thread at start-up, before any card is read.
void init_card_html_parser();

// The card of a page (without its picture): title, description, picture
// address resolved against `page` and site name, cleaned to their caps;
// `url` is the page's address.
LinkCardData parse_link_card_html(std::string_view text, const url::Url& page);

}  // namespace orvel::linkcard
