/*
 * Cuts a feed into item blocks and makes an article of each one that qualifies. parse_feed finds
 * the blocks; build_item reads their parts through field, which unwraps CDATA, and decodes
 * entities before it strips tags. An item without a title or a web link gives nothing, and the
 * walk goes on after its closing tag.
 */
#include "core/news/feed_parse.h"

#include <array>
#include <optional>
#include <string>

#include "core/news/feed_date.h"
#include "core/news/html_entities.h"
#include "core/news/markup.h"
#include "core/text/utf8.h"

namespace orvel::news {
namespace {

constexpr size_t kSummaryChars = 220;
// The opening has no '>', so an item with attributes is found too.
constexpr std::string_view kItemOpen = "<item", kItemClose = "</item>";

// The text trimmed and, when it is still wrapped in a CDATA section, unwrapped.
std::string_view unwrap(std::string_view text) {
  text = text::trim_unicode_space(text);
  constexpr std::string_view kOpen = "<![CDATA[", kClose = "]]>";
  if (text.size() > kOpen.size() + kClose.size() - 1 && text.starts_with(kOpen) && text.ends_with(kClose))
    text = text.substr(kOpen.size(), text.size() - kOpen.size() - kClose.size());
  return text;
}

// The unwrapped text of the block's first element of that name.
std::optional<std::string> field(std::string_view block, std::string_view name) {
  auto text = xml_element_text(block, name);
  if (text) *text = std::string(unwrap(*text));
  return text;
}

std::string first_chars(std::string_view text, size_t max) {
  size_t at = 0;
  // Counts code points rather than bytes, so the cut does not split a character.
  for (size_t chars = 0; at < text.size() && chars < max; ++chars) {
    const auto cp = text::decode_utf8(text, at);
    at += cp ? cp->length : 1;
  }
  return std::string(text.substr(0, at));
}

bool is_web_address(std::string_view text) {
  return text.size() > 3 && text.starts_with("http");
}

std::string picture(std::string_view block, std::string_view description) {
  constexpr std::array<std::string_view, 3> kUrlElements{"enclosure", "media:content", "media:thumbnail"};
  // The order is the preference: an element whose first tag has no web address in url gives way to
  // the next, and the img of the description comes last.
  for (std::string_view element : kUrlElements)
    if (auto url = xml_attribute(block, element, "url"); url && is_web_address(*url)) return std::move(*url);
  if (auto src = xml_attribute(description, "img", "src"); src && is_web_address(*src)) return std::move(*src);
  return {};
}

// One article from the text of one item, from "<item" up to "</item>".
std::optional<NewsItem> build_item(std::string_view block, std::string_view source) {
  const auto link = field(block, "link");
  if (!link) return std::nullopt;
  NewsItem item;
  // Decoding comes first because a title may carry escaped markup: &lt;b&gt;Hi&lt;/b&gt; turns
  // into tags and strips to Hi. The other way round the tags would stay in the title.
  item.title = strip_html_tags(decode_html_entities(field(block, "title").value_or("")));
  item.link = std::string(text::trim_unicode_space(decode_html_entities(*link)));
  if (item.title.empty() || !is_web_address(item.link)) return std::nullopt;

  const std::string description = decode_html_entities(field(block, "description").value_or(""));
  item.summary = first_chars(strip_html_tags(description), kSummaryChars);
  if (const auto date = field(block, "pubDate")) item.published = feed_date(text::trim_unicode_space(*date));
  item.image = picture(block, description);
  item.source = std::string(source);
  return item;
}

}  // namespace

std::vector<NewsItem> parse_feed(std::string_view xml, std::string_view source) {
  // The length is tested first, so an oversized text is turned away without a pass over its bytes.
  if (xml.size() > kMaxFeedBytes || !text::is_valid_utf8(xml)) return {};
  std::vector<NewsItem> items;
  for (size_t from = 0;;) {
    const size_t start = xml.find(kItemOpen, from);
    if (start == std::string_view::npos) break;
    const size_t end = xml.find(kItemClose, start);
    if (end == std::string_view::npos) break;
    if (auto item = build_item(xml.substr(start, end - start), source)) items.push_back(std::move(*item));
    from = end + kItemClose.size();
  }
  return items;
}

}  // namespace orvel::news
