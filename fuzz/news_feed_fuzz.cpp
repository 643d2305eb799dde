// Reads arbitrary bytes as a news feed and through the markup helpers the
// feed's texts pass: never out of bounds, and every article keeps the
// promises the pages rely on (a title, a web link and picture, a summary
// of at most 220 characters, all well-formed UTF-8).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/news/feed_date.h"
#include "core/news/feed_parse.h"
#include "core/news/markup.h"
#include "core/text/utf8.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

size_t count_chars(std::string_view text) {
  size_t chars = 0;
  for (size_t at = 0; at < text.size(); ++chars) {
    const auto cp = orvel::text::decode_utf8(text, at);
    check(cp.has_value());
    at += cp->length;
  }
  return chars;
}

bool is_web_address(std::string_view text) {
  return text.size() > 3 && text.starts_with("http");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  for (const orvel::news::NewsItem& item : orvel::news::parse_feed(input, "Nguồn")) {
    check(!item.title.empty() && orvel::text::is_valid_utf8(item.title));
    check(is_web_address(item.link) && orvel::text::is_valid_utf8(item.link));
    check(item.image.empty() || is_web_address(item.image));
    check(orvel::text::is_valid_utf8(item.image));
    check(count_chars(item.summary) <= 220);
    check(item.source == "Nguồn");
  }

  const std::string stripped = orvel::news::strip_html_tags(input);
  check(stripped.size() <= input.size());
  check(stripped.find('<') == std::string::npos && stripped.find('>') == std::string::npos);
  if (const auto text = orvel::news::xml_element_text(input, "title")) check(text->size() <= input.size());
  (void)orvel::news::xml_attribute(input, "img", "src");
  (void)orvel::news::feed_date(input);
  return 0;
}
