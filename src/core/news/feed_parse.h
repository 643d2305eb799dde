#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/news/news_item.h"

namespace orvel::news {

// The longest feed body that is read at all.
inline constexpr std::uint64_t kMaxFeedBytes = 4'194'304;

// The articles of an RSS document, in document order, each credited to
// `source`. The text is walked from each "<item" to the next "</item>"
// rather than parsed, so an error in one item (a stray '&', an HTML entity
// the XML does not know) costs that item at most, and an item cut off by
// the end of the text is not read. Every block gives an article when it has
// a title and an http(s) link. Nothing outside the text is read and no
// entity the document declares is expanded; a text longer than
// kMaxFeedBytes or not UTF-8 gives none.
std::vector<NewsItem> parse_feed(std::string_view xml, std::string_view source);

}  // namespace orvel::news
