#include "core/news/feed_parse.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "core/news/feed_date.h"
#include "core/news/html_entities.h"
#include "core/news/markup.h"
#include "core/text/utf8.h"

namespace orvel::news {
namespace {

constexpr size_t kSummaryChars = 220;

// Never NOENT, DTDLOAD, DTDVALID or HUGE: entities stay unexpanded, no
// outside document is fetched and the parser keeps its size limits. The
// text has been checked as UTF-8 already, whatever the document claims.
constexpr int kReaderOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC;

struct ReaderDeleter {
  void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
using Reader = std::unique_ptr<xmlTextReader, ReaderDeleter>;

struct XmlTextDeleter {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlText = std::unique_ptr<xmlChar, XmlTextDeleter>;

std::string_view view_of(const xmlChar* text) {
  return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

// The text of the first element of one name inside an item: its text and
// CDATA, all levels down, joined.
struct ElementText {
  std::string_view name;
  std::optional<std::string> text{};
  int depth = -1;  // the element's depth while its text is being read
};

// The address of the first element of one name inside an item.
struct ElementUrl {
  std::string_view name;
  bool seen = false;
  std::optional<std::string> url{};
};

// What one `item` element holds, as the walk collects it.
struct RawItem {
  std::array<ElementText, 4> texts{{{"title"}, {"link"}, {"description"}, {"pubDate"}}};
  std::array<ElementUrl, 3> urls{{{"enclosure"}, {"media:content"}, {"media:thumbnail"}}};
  int depth = 0;

  const std::optional<std::string>& text(size_t i) const { return texts[i].text; }
};

enum Field : size_t { Title, Link, Description, PubDate };

// The text trimmed and, when it is still wrapped in a CDATA section, unwrapped.
std::string_view unwrap(std::string_view text) {
  text = text::trim_unicode_space(text);
  constexpr std::string_view kOpen = "<![CDATA[", kClose = "]]>";
  if (text.size() > kOpen.size() + kClose.size() - 1 && text.starts_with(kOpen) && text.ends_with(kClose))
    text = text.substr(kOpen.size(), text.size() - kOpen.size() - kClose.size());
  return text;
}

std::string first_chars(std::string_view text, size_t max) {
  size_t at = 0;
  for (size_t chars = 0; at < text.size() && chars < max; ++chars) {
    const auto cp = text::decode_utf8(text, at);
    at += cp ? cp->length : 1;
  }
  return std::string(text.substr(0, at));
}

bool is_web_address(std::string_view text) {
  return text.size() > 3 && text.starts_with("http");
}

std::optional<NewsItem> build_item(const RawItem& raw, std::string_view source) {
  if (!raw.text(Link)) return std::nullopt;
  NewsItem item;
  item.title = strip_html_tags(decode_html_entities(unwrap(raw.text(Title).value_or(""))));
  item.link = std::string(text::trim_unicode_space(decode_html_entities(unwrap(*raw.text(Link)))));
  if (item.title.empty() || !is_web_address(item.link)) return std::nullopt;

  const std::string description = decode_html_entities(unwrap(raw.text(Description).value_or("")));
  item.summary = first_chars(strip_html_tags(description), kSummaryChars);
  if (raw.text(PubDate)) item.published = feed_date(text::trim_unicode_space(unwrap(*raw.text(PubDate))));

  for (const ElementUrl& candidate : raw.urls) {
    if (candidate.url && is_web_address(*candidate.url)) {
      item.image = *candidate.url;
      break;
    }
  }
  if (item.image.empty()) {
    if (auto picture = xml_attribute(description, "img", "src"); picture && is_web_address(*picture))
      item.image = std::move(*picture);
  }
  item.source = std::string(source);
  return item;
}

// Whether the document type node declares any entity, general or parameter.
bool declares_entities(xmlTextReader* reader) {
  const xmlNode* node = xmlTextReaderCurrentNode(reader);
  if (node == nullptr || node->type != XML_DTD_NODE) return false;
  const auto* dtd = reinterpret_cast<const xmlDtd*>(node);
  return dtd->entities != nullptr || dtd->pentities != nullptr;
}

// Walks the document, one reader node at a time.
class FeedWalk {
 public:
  FeedWalk(xmlTextReader* reader, std::string_view source) : reader_(reader), source_(source) {}

  std::vector<NewsItem> run() {
    while (xmlTextReaderRead(reader_) == 1) {
      const int type = xmlTextReaderNodeType(reader_);
      if (type == XML_READER_TYPE_DOCUMENT_TYPE && declares_entities(reader_)) return {};
      switch (type) {
        case XML_READER_TYPE_ELEMENT: start_element(); break;
        case XML_READER_TYPE_END_ELEMENT: end_element(); break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: add_text(); break;
        default: break;
      }
    }
    return std::move(items_);
  }

 private:
  void start_element() {
    const std::string_view name = view_of(xmlTextReaderConstName(reader_));
    const int depth = xmlTextReaderDepth(reader_);
    const bool empty = xmlTextReaderIsEmptyElement(reader_) == 1;
    if (!item_) {
      if (name == "item" && !empty) item_ = RawItem{.depth = depth};
      return;
    }
    for (ElementUrl& candidate : item_->urls) {
      if (candidate.seen || name != candidate.name) continue;
      candidate.seen = true;
      if (XmlText url{xmlTextReaderGetAttribute(reader_, reinterpret_cast<const xmlChar*>("url"))})
        candidate.url = decode_html_entities(view_of(url.get()));
    }
    // An element closed by "/>" holds no text; the next one of its name may.
    if (empty) return;
    for (ElementText& field : item_->texts) {
      if (field.text || name != field.name) continue;
      field.text.emplace();
      field.depth = depth;
    }
  }

  void end_element() {
    if (!item_) return;
    const int depth = xmlTextReaderDepth(reader_);
    for (ElementText& field : item_->texts)
      if (field.depth == depth) field.depth = -1;
    if (depth != item_->depth) return;
    if (auto item = build_item(*item_, source_)) items_.push_back(std::move(*item));
    item_.reset();
  }

  void add_text() {
    if (!item_) return;
    const std::string_view value = view_of(xmlTextReaderConstValue(reader_));
    for (ElementText& field : item_->texts)
      if (field.depth >= 0) *field.text += value;
  }

  xmlTextReader* reader_;
  std::string_view source_;
  std::optional<RawItem> item_;
  std::vector<NewsItem> items_;
};

void ignore_error(void*, xmlError*) {}

}  // namespace

void init_feed_parser() {
  xmlInitParser();
}

std::vector<NewsItem> parse_feed(std::string_view xml, std::string_view source) {
  if (xml.size() > INT_MAX || !text::is_valid_utf8(xml)) return {};
  Reader reader{xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", kReaderOptions)};
  if (!reader) return {};
  xmlTextReaderSetStructuredErrorHandler(reader.get(), ignore_error, nullptr);
  return FeedWalk(reader.get(), source).run();
}

}  // namespace orvel::news
