#pragma once

#include <string_view>
#include <vector>

#include "core/news/news_item.h"

namespace orvel::news {

// Readies the XML parser for use from several threads. Called once on the
// main thread at start-up, before any feed is read.
void init_feed_parser();

// The articles of an RSS document, in document order, each credited to
// `source`. Every `item` element gives one when it has a title and an
// http(s) link. Nothing outside the document is ever read: a document that
// declares entities gives none, and a malformed one ends with the articles
// completed before the fault.
std::vector<NewsItem> parse_feed(std::string_view xml, std::string_view source);

}  // namespace orvel::news
