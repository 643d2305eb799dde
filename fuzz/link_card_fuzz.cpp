// Reads arbitrary bytes as the head of a linked page and as card text:
// never out of bounds, and every text of a card is well-formed UTF-8
// within its cap. Also feeds the bytes to the entity decoder and the
// address policy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/linkcard/card_html.h"
#include "core/linkcard/card_text.h"
#include "core/linkcard/preview_policy.h"
#include "core/news/html_entities.h"
#include "core/text/utf8.h"
#include "core/url/url.h"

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

// Well-formed, and at most `max` characters plus the ellipsis.
void check_text(std::string_view text, size_t max) {
  check(orvel::text::is_valid_utf8(text));
  check(count_chars(text) <= max + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const orvel::url::Url page = *orvel::url::parse("https://www.example.com/dir/page?q=1");

  const orvel::LinkCardData card = orvel::linkcard::parse_link_card_html(input, page);
  check(card.url == page.href());
  check_text(card.title, 160);
  check_text(card.description, 240);
  check_text(card.site, 60);
  check(!card.image);
  if (card.image_url) {
    auto parsed = orvel::url::parse(*card.image_url);
    check(parsed.ok() && parsed->href() == *card.image_url);
    check(parsed->scheme() == "http" || parsed->scheme() == "https");
  }

  const size_t max = size > 0 ? data[0] : 0;
  check_text(orvel::linkcard::clean_card_text(input, max), max);

  // Every entity is at least as long as what it stands for.
  check(orvel::news::decode_html_entities(input).size() <= input.size());
  (void)orvel::linkcard::preview_url_allowed(input);
  return 0;
}
