/*
 * Extracts the newest crash report from the text of a log. It searches backwards for a block
 * header, reads the time that follows the equals signs, and joins the trimmed title and body into
 * one string. Until that last step each piece is a view into the caller's log, so a log that
 * yields no report costs no copy. A missing header, an unfinished header line, an unreadable time
 * or one before the limit all end in nullopt.
 */
#include "core/runstate/crash_report.h"

#include "core/text/decimal.h"
#include "core/text/utf8.h"

namespace orvel::runstate {
namespace {

constexpr std::string_view block_start = "\n===== ";
constexpr std::size_t report_limit = 6000;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim_title(std::string_view header) {
  const auto edge = [](char c) { return c == '=' || c == ' '; };
  while (!header.empty() && edge(header.front())) header.remove_prefix(1);
  while (!header.empty() && edge(header.back())) header.remove_suffix(1);
  return header;
}

}  // namespace

std::optional<std::string> last_crash_report(std::string_view log, std::uint64_t since) {
  // The newline belongs to the pattern, so equals signs in the middle of a line do not start a
  // block.
  const std::size_t found = log.rfind(block_start);
  if (found == std::string_view::npos) return std::nullopt;
  const std::string_view block = log.substr(found + 1);
  const std::size_t header_end = block.find('\n');
  if (header_end == std::string_view::npos) return std::nullopt;
  const std::string_view header = block.substr(0, header_end);

  std::string_view rest = header;
  while (!rest.empty() && rest.front() == '=') rest.remove_prefix(1);
  while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
  std::size_t word_end = 0;
  while (word_end < rest.size() && !is_space(rest[word_end])) ++word_end;
  std::string_view word = rest.substr(0, word_end);
  if (word.starts_with('+')) word.remove_prefix(1);
  const std::optional<std::uint64_t> time = text::parse_decimal_u64(word);
  if (!time || *time < since) return std::nullopt;

  std::string_view body = block.substr(header_end + 1);
  // No "\n===== " follows the block found, so this cuts at a line such as "======", where no space
  // comes after the fifth sign.
  const std::size_t next = body.find("\n=====");
  if (next != std::string_view::npos) body = body.substr(0, next);

  std::string report = std::string(trim_title(header)) + "\n" + std::string(trim_end(body));
  if (report.size() > report_limit) {
    // The mark is added after the cut, so the result may be slightly longer than the limit.
    report.resize(text::utf8_prefix(report, report_limit).size());
    report += "\n…";
  }
  return report;
}

}  // namespace orvel::runstate
