#include "core/news/markup.h"

#include <fmt/format.h>

#include "core/news/html_entities.h"
#include "core/text/utf8.h"

namespace orvel::news {
namespace {

// The length of the white-space character at `at`, or 0 when there is
// none; bytes that are not UTF-8 count as ordinary text.
size_t space_length(std::string_view text, size_t at) {
  const auto cp = text::decode_utf8(text, at);
  return cp && text::is_unicode_space(cp->value) ? cp->length : 0;
}

std::optional<std::string> quoted_value(std::string_view tag, std::string_view attribute, char quote) {
  const std::string opening = fmt::format("{}={}", attribute, quote);
  const size_t at = tag.find(opening);
  if (at == std::string_view::npos) return std::nullopt;
  const size_t from = at + opening.size();
  const size_t end = tag.find(quote, from);
  if (end == std::string_view::npos) return std::nullopt;
  return decode_html_entities(tag.substr(from, end - from));
}

}  // namespace

std::string strip_html_tags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_tag = false;
  bool pending_space = false;
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (in_tag) {
      in_tag = c != '>';
      ++at;
    } else if (c == '<') {
      in_tag = true;
      ++at;
    } else if (c == '>') {
      ++at;
    } else if (const size_t space = space_length(text, at); space > 0) {
      pending_space = !out.empty();
      at += space;
    } else {
      if (pending_space) out += ' ';
      pending_space = false;
      out += c;
      ++at;
    }
  }
  return out;
}

std::optional<std::string> xml_element_text(std::string_view text, std::string_view name) {
  const std::string opening = fmt::format("<{}", name);
  const std::string closing = fmt::format("</{}>", name);
  // With a name free of '/' and '>', every "<name" that starts inside a tag
  // closed by "/>" ends before that '>' and takes it as its own end, so it
  // is passed over as well: the search may go on after the '>'. Looking at
  // each of them again would make "<title <title … />" quadratic.
  const bool skip_whole_tag = name.find_first_of("/>") == std::string_view::npos;
  for (size_t from = 0;;) {
    const size_t at = text.find(opening, from);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t after = at + opening.size();
    from = after;
    // "<titles" is another element; "\r" is not taken as a separator.
    if (after >= text.size()) return std::nullopt;
    const char next = text[after];
    if (next != '>' && next != ' ' && next != '\t' && next != '\n') continue;
    const size_t end_of_tag = text.find('>', after);
    if (end_of_tag == std::string_view::npos) return std::nullopt;
    if (text[end_of_tag - 1] == '/') {
      if (skip_whole_tag) from = end_of_tag + 1;
      continue;
    }
    const size_t content = end_of_tag + 1;
    const size_t end = text.find(closing, content);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(content, end - content));
  }
}

std::optional<std::string> xml_attribute(std::string_view text, std::string_view element, std::string_view attribute) {
  const size_t at = text.find(fmt::format("<{}", element));
  if (at == std::string_view::npos) return std::nullopt;
  const size_t end = text.find('>', at);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view tag = text.substr(at, end - at);
  if (auto value = quoted_value(tag, attribute, '"')) return value;
  return quoted_value(tag, attribute, '\'');
}

}  // namespace orvel::news
