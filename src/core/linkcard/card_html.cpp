#include "core/linkcard/card_html.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <optional>

#include "core/linkcard/card_text.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"

namespace orvel::linkcard {
namespace {

constexpr size_t kTitleChars = 160, kDescriptionChars = 240, kSiteChars = 60;

// No network, no error output, the bytes taken as the UTF-8 they were
// made into whatever charset the page claims.
constexpr int kParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                              HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT;

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct TextFree {
  void operator()(xmlChar* text) const { xmlFree(text); }
};

std::string_view as_view(const xmlChar* text) {
  return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

// The node after `node` in document order, descending first; without
// recursion, so that no nesting depth can exhaust the stack.
xmlNode* next_in_order(xmlNode* node) {
  if (node->type == XML_ELEMENT_NODE && node->children != nullptr) return node->children;
  while (node != nullptr && node->next == nullptr) node = node->parent;
  return node != nullptr ? node->next : nullptr;
}

std::string text_of(xmlNode* node) {
  const std::unique_ptr<xmlChar, TextFree> text(xmlNodeGetContent(node));
  return std::string(as_view(text.get()));
}

// The value of an attribute, its references decoded.
std::string value_of(xmlAttr* attribute) {
  const xmlNode* only = attribute->children;
  if (only == nullptr) return {};
  if (only->type == XML_TEXT_NODE && only->next == nullptr) return std::string(as_view(only->content));
  const std::unique_ptr<xmlChar, TextFree> value(xmlNodeListGetString(attribute->doc, attribute->children, 1));
  return std::string(as_view(value.get()));
}

bool named(const xmlAttr* attribute, const char* name) {
  return xmlStrcasecmp(attribute->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// The first attribute of `node` named `name` (any case).
xmlAttr* first_attribute(xmlNode* node, const char* name) {
  for (xmlAttr* a = node->properties; a != nullptr; a = a->next)
    if (named(a, name)) return a;
  return nullptr;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && text::ascii_lower(a) == text::ascii_lower(b);
}

constexpr std::array<std::string_view, 2> kTitleKeys{"og:title", "twitter:title"};
constexpr std::array<std::string_view, 3> kDescriptionKeys{"og:description", "twitter:description", "description"};
constexpr std::array<std::string_view, 6> kImageKeys{"og:image:secure_url", "og:image",          "og:image:url",
                                                     "twitter:image",       "twitter:image:src", "image"};
constexpr std::array<std::string_view, 2> kSiteKeys{"og:site_name", "application-name"};

// Whether a card field is ever chosen from a meta pair under `key`; the
// others need not be kept.
bool is_card_key(std::string_view key) {
  const auto in = [key](const auto& keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
  return in(kTitleKeys) || in(kDescriptionKeys) || in(kImageKeys) || in(kSiteKeys);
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

void init_card_html_parser() {
  xmlInitParser();
}

LinkCardData parse_link_card_html(std::string_view text, const url::Url& page) {
  const std::string lower = text::ascii_lower(text);
  const size_t body = lower.find("<body");
  const std::string_view head = text.substr(0, body == std::string::npos ? text.size() : body);
  // A title that is never closed names nothing, though the parser would
  // take the rest of the page as its text.
  const bool title_closed = lower.find("</title") < head.size();

  MetaList meta;
  std::optional<std::string> title_text;  // the first title element's with any text
  std::optional<std::string> link_image;

  xmlInitParser();
  const std::unique_ptr<xmlDoc, DocFree> doc(htmlReadMemory(
      head.data(), static_cast<int>(std::min<size_t>(head.size(), INT_MAX)), nullptr, "UTF-8", kParseOptions));
  // Every element of the head in document order; the parser may have
  // moved some under an implied body, and they count as written.
  for (xmlNode* node = doc ? xmlDocGetRootElement(doc.get()) : nullptr; node != nullptr; node = next_in_order(node)) {
    if (node->type != XML_ELEMENT_NODE) continue;
    const std::string_view name = as_view(node->name);
    if (name == "meta") {
      xmlAttr* key = nullptr;
      for (xmlAttr* a = node->properties; a != nullptr && key == nullptr; a = a->next)
        if (named(a, "name") || named(a, "property") || named(a, "itemprop")) key = a;
      if (key == nullptr) continue;
      std::string lower_key = text::ascii_lower(value_of(key));
      if (!is_card_key(lower_key)) continue;
      if (xmlAttr* content = first_attribute(node, "content"))
        meta.emplace_back(std::move(lower_key), value_of(content));
    } else if (name == "title") {
      if (title_text || !title_closed) continue;
      if (std::string found = text_of(node); !found.empty()) title_text = std::move(found);
    } else if (name == "link") {
      if (link_image) continue;
      bool image_src = false;
      for (xmlAttr* a = node->properties; a != nullptr && !image_src; a = a->next)
        image_src = named(a, "rel") && equals_ignoring_ascii_case(value_of(a), "image_src");
      if (image_src)
        if (xmlAttr* href = first_attribute(node, "href")) link_image = value_of(href);
    }
  }

  LinkCardData card;
  card.url = std::string(page.href());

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
