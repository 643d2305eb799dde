/*
 * Builds an answer's status and headers from lines given in order; each status line discards what
 * the previous answer left, so header() speaks for the latest one alone.
 */
#include "core/net/answer_head.h"

#include "core/text/ascii.h"

namespace orvel::net {
namespace {

bool is_blank_byte(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

void AnswerHead::take_line(std::string_view line) {
  if (line.starts_with("HTTP/")) {
    headers.clear();
    status = 0;
    // In "HTTP/1.1 206 OK" the space is at index 8, and indexes 9 to 11 build 2, 20, 206; without
    // a space the status stays 0.
    if (const size_t space = line.find(' '); space != std::string_view::npos)
      for (size_t i = space + 1; i < line.size() && i < space + 4 && line[i] >= '0' && line[i] <= '9'; ++i)
        status = status * 10 + (line[i] - '0');
    return;
  }
  const size_t colon = line.find(':');
  // The blank line that ends the head is dropped here.
  if (colon == std::string_view::npos) return;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && is_blank_byte(value.front())) value.remove_prefix(1);
  while (!value.empty() && is_blank_byte(value.back())) value.remove_suffix(1);
  headers.emplace_back(text::ascii_lower(line.substr(0, colon)), std::string(value));
}

// The view points into `headers`, so it must not be kept across another take_line.
std::optional<std::string_view> AnswerHead::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return std::string_view(v);
  return std::nullopt;
}

}  // namespace orvel::net
