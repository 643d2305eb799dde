/*
 * Works out the height of a video and the label shown for it. media_quality_label reads the given
 * label first, then the decoded path of the address, then takes the reported height; a height of 0
 * means unknown and moves on to the next source. parse_quality_label does the reading for the
 * first two, trying quality words and runs of digits in a fixed order.
 */
#include "core/mediafile/quality.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>

#include "core/helpers/helpers.h"
#include "core/mediafile/media_name.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"
#include "core/url/url.h"

namespace orvel::mediafile {
namespace {

// Labels longer than this are cut before they are shown.
constexpr std::size_t kMaxLabelChars = 24;

// Tests ASCII alone, so the bytes of accented letters count as word boundaries.
bool is_ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// No letter or digit at `at`, or the text ends there.
bool boundary_at(std::string_view text, std::size_t at) {
  return at >= text.size() || !is_ascii_alnum(text[at]);
}

// The first run of digits that stands as a height of its own: "720",
// "720p", "(1080p)", but not "1080p60", "x264" or "1920x1080".
uint32_t height_from_digits(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!is_digit(text[at])) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    // In "1920x1080" the "x" spoils the end of the first run and the start of the second, so
    // neither counts.
    const bool free_before = start == 0 || !is_ascii_alnum(text[start - 1]);
    // Just a lower-case "p" is accepted; parse_quality_label lower-cases the text beforehand.
    const bool free_after = boundary_at(text, at) || (text[at] == 'p' && boundary_at(text, at + 1));
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + at, value);
    // A failed run does not end the search, and one too large for 32 bits is passed over through
    // `error`.
    if (free_before && free_after && error == std::errc() && is_quality_height(value)) return value;
  }
  return 0;
}

}  // namespace

bool is_quality_height(uint32_t height) {
  return std::find(std::begin(kQualityHeights), std::end(kQualityHeights), height) != std::end(kQualityHeights);
}

bool contains_word(std::string_view text, std::string_view word) {
  if (word.empty()) return false;
  // Searching goes on one byte after a failed hit: in "uhd hd" the "hd" at 1 follows a letter, the
  // one at 4 stands alone.
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const bool free_before = at == 0 || !is_ascii_alnum(text[at - 1]);
    if (free_before && boundary_at(text, at + word.size())) return true;
  }
  return false;
}

// The order decides when several marks occur: "4K 1080p" gives 2160. Digits come before plain
// "hd", so "HD 1080p" gives 1080 rather than 720.
uint32_t parse_quality_label(std::string_view label) {
  const std::string lower = text::ascii_lower(label);
  if (contains_word(lower, "8k")) return 4320;
  if (contains_word(lower, "4k") || contains_word(lower, "uhd")) return 2160;
  if (contains_word(lower, "2k") || contains_word(lower, "qhd")) return 1440;
  // "full hd" has to be tested before "hd", which it contains as a word of its own.
  if (contains_word(lower, "fullhd") || contains_word(lower, "full hd") || contains_word(lower, "fhd")) return 1080;
  if (const uint32_t height = height_from_digits(lower)) return height;
  if (contains_word(lower, "hd")) return 720;
  if (contains_word(lower, "sd")) return 480;
  return 0;
}

std::string height_label(uint32_t height) {
  if (height == 2160) return "4K (2160p)";
  if (height == 4320) return "8K (4320p)";
  return fmt::format("{}p", height);
}

std::pair<uint32_t, std::string> media_quality_label(std::string_view url, std::string_view label,
                                                     uint32_t reported_height) {
  uint32_t height = parse_quality_label(label);
  if (height == 0) {
    const Result<url::Url> parsed = url::parse(url);
    // The whole path is read, so a folder such as "/1080p/" counts. Decoding comes first because
    // raw "clip%20720p" would show the digits 20720.
    if (parsed) height = parse_quality_label(percent_decode_lossy(parsed->pathname()));
  }
  if (height == 0) height = reported_height;
  // With no height known, the given label itself is shown, trimmed and cut; it may be empty.
  if (height == 0) return {0, take_chars(text::trim_unicode_space(text::repair_utf8(label)), kMaxLabelChars)};
  // A reported height need not be a listed one: 817 gives "817p".
  return {height, height_label(height)};
}

}  // namespace orvel::mediafile
