#include "core/linkcard/card_html.h"

#include <array>
#include <optional>

#include "core/linkcard/card_text.h"
#include "core/news/html_entities.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace orvel::linkcard {
namespace {

constexpr size_t kTitleChars = 160, kDescriptionChars = 240, kSiteChars = 60;

bool is_space(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

std::optional<std::string_view> attribute(const std::vector<std::pair<std::string, std::string>>& attributes,
                                          std::string_view name) {
  for (const auto& [n, v] : attributes)
    if (n == name) return std::string_view(v);
  return std::nullopt;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && text::ascii_lower(a) == text::ascii_lower(b);
}

using MetaList = std::vector<std::pair<std::string, std::string>>;

// The content of the first meta pair under the first of `keys` that has a
// non-blank one, untrimmed.
template <size_t N>
std::optional<std::string_view> pick(const MetaList& meta, const std::array<std::string_view, N>& keys) {
  for (std::string_view key : keys)
    for (const auto& [k, content] : meta)
      if (k == key && !text::is_blank(text::repair_utf8(content))) return std::string_view(content);
  return std::nullopt;
}

std::string bare_host(const url::Url& page) {
  std::string_view host = page.hostname();
  while (host.starts_with("www.")) host.remove_prefix(4);
  return std::string(host);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parse_tag_attributes(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t at = 0;
  const size_t n = text.size();
  while (at < n) {
    while (at < n && (is_space(text[at]) || text[at] == '/')) ++at;
    if (at >= n) break;
    if (text[at] == '>') {
      // Names nothing; taken as the start of a name it would never be passed.
      ++at;
      continue;
    }
    const size_t name_start = at;
    while (at < n && !is_space(text[at]) && text[at] != '/' && text[at] != '=' && text[at] != '>') ++at;
    std::string name = text::ascii_lower(text.substr(name_start, at - name_start));
    while (at < n && is_space(text[at])) ++at;
    std::string_view value;
    if (at < n && text[at] == '=') {
      ++at;
      while (at < n && is_space(text[at])) ++at;
      if (at < n && (text[at] == '"' || text[at] == '\'')) {
        const char quote = text[at++];
        size_t end = text.find(quote, at);
        if (end == std::string_view::npos) end = n;
        value = text.substr(at, end - at);
        at = end < n ? end + 1 : n;
      } else {
        const size_t start = at;
        while (at < n && !is_space(text[at]) && text[at] != '>') ++at;
        value = text.substr(start, at - start);
      }
    }
    out.emplace_back(std::move(name), news::decode_html_entities(value));
  }
  return out;
}

LinkCardData parse_link_card_html(std::string_view text, const url::Url& page) {
  const std::string lower_text = text::ascii_lower(text);
  std::string_view lower = lower_text;
  const size_t body = lower.find("<body");
  const size_t head_end = body == std::string_view::npos ? text.size() : body;
  const std::string_view head = text.substr(0, head_end);
  lower = lower.substr(0, head_end);

  MetaList meta;
  std::optional<std::string> title_text;  // the title element's, once non-empty
  bool no_title_close = false;            // a search for "</title" already failed: every later one would
  std::optional<std::string> link_image;

  size_t at = 0;
  while (at < head.size()) {
    const size_t open = head.find('<', at);
    if (open == std::string_view::npos) break;
    const size_t close = head.find('>', open + 1);
    const size_t tag_end = close == std::string_view::npos ? head.size() : close;
    const std::string_view tag = head.substr(open + 1, tag_end - open - 1);
    const std::string_view tag_lower = lower.substr(open + 1, tag_end - open - 1);
    at = close == std::string_view::npos ? head.size() : close + 1;
    if (tag.size() <= 3) continue;

    if (tag_lower.starts_with("meta")) {
      const auto attributes = parse_tag_attributes(tag.substr(4));
      std::optional<std::string_view> key;
      for (const auto& [name, value] : attributes)
        if (name == "name" || name == "property" || name == "itemprop") {
          key = value;
          break;
        }
      const auto content = attribute(attributes, "content");
      if (key && content) meta.emplace_back(text::ascii_lower(*key), std::string(*content));
    } else if (tag_lower.starts_with("title")) {
      if (title_text) continue;
      std::string found;
      const size_t from = at;  // after this tag's '>', or the end of the head
      if (!no_title_close) {
        const size_t end = lower.find("</title", from);
        if (end == std::string_view::npos)
          no_title_close = true;
        else
          found = news::decode_html_entities(head.substr(from, end - from));
      }
      if (!found.empty()) title_text = std::move(found);
    } else if (tag_lower.starts_with("link")) {
      if (link_image) continue;
      const auto attributes = parse_tag_attributes(tag.substr(4));
      bool image_src = false;
      for (const auto& [name, value] : attributes)
        if (name == "rel" && equals_ignoring_ascii_case(value, "image_src")) image_src = true;
      if (image_src)
        if (auto href = attribute(attributes, "href")) link_image = std::string(*href);
    }
  }

  LinkCardData card;
  card.url = std::string(page.href());

  constexpr std::array<std::string_view, 2> kTitleKeys{"og:title", "twitter:title"};
  constexpr std::array<std::string_view, 3> kDescriptionKeys{"og:description", "twitter:description", "description"};
  constexpr std::array<std::string_view, 6> kImageKeys{"og:image:secure_url", "og:image",          "og:image:url",
                                                       "twitter:image",       "twitter:image:src", "image"};
  constexpr std::array<std::string_view, 2> kSiteKeys{"og:site_name", "application-name"};

  const auto title = pick(meta, kTitleKeys);
  const std::string_view title_element = title_text ? std::string_view(*title_text) : std::string_view();
  card.title = clean_card_text(title.value_or(title_element), kTitleChars);
  const auto description = pick(meta, kDescriptionKeys);
  card.description = clean_card_text(description.value_or(std::string_view()), kDescriptionChars);
  const auto site = pick(meta, kSiteKeys);
  card.site = clean_card_text(site ? std::string(*site) : bare_host(page), kSiteChars);

  std::optional<std::string_view> picture = pick(meta, kImageKeys);
  if (!picture && link_image) picture = *link_image;
  if (picture) {
    const std::string whole = text::repair_utf8(*picture);
    auto resolved = url::parse(text::trim_unicode_space(whole), page);
    if (resolved && (resolved->scheme_type() == url::Scheme::Http || resolved->scheme_type() == url::Scheme::Https))
      card.image_url = std::string(resolved->href());
  }
  return card;
}

}  // namespace orvel::linkcard
