/*
 * Reads a feed's date text into milliseconds since the epoch. feed_date picks the reader by the
 * shape of the text alone, and a text taken for ISO that then fails is not tried as the mail form.
 * Both readers fill the same Fields with the local time as written and its offset from UTC, which
 * to_millis turns into one number. A text that cannot be read and a result too large for 64 bits
 * both come out as 0.
 */
#include "core/news/feed_date.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/text/ascii.h"
#include "core/text/decimal.h"
#include "core/text/utf8.h"

namespace orvel::news {
namespace {

// Fields are not range-checked, so a day or year may be any 64-bit value:
// the arithmetic runs in 128 bits, where no such input overflows, and the
// result is checked once at the end.
using Wide = __int128;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// ASCII digits after an optional '+'.
std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  return text::parse_decimal_u64(text);
}

// ASCII digits after an optional '+' or '-', within 64 signed bits.
std::optional<Wide> parse_signed(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const auto magnitude = text::parse_decimal_u64(text);
  if (!magnitude) return std::nullopt;
  // The negative side reaches one further: 2^63 is accepted after a '-', but only 2^63 - 1 without
  // it.
  if (negative && *magnitude > std::uint64_t{1} << 63) return std::nullopt;
  if (!negative && *magnitude > static_cast<std::uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
  return negative ? -static_cast<Wide>(*magnitude) : static_cast<Wide>(*magnitude);
}

// Days from 1970-01-01 to the date in the proleptic Gregorian calendar.
Wide days_from_civil(Wide year, Wide month, Wide day) {
  // Years are counted from March, which puts the leap day at the end, so January and February
  // belong to the year before. 2024-01-02 becomes year 2023 with month_from_march 10.
  if (month <= 2) year -= 1;
  // Division truncates toward zero, so a negative year is shifted by 399 first to round down: year
  // -1 gives era -1 and year_of_era 399.
  const Wide era = (year >= 0 ? year : year - 399) / 400;
  const Wide year_of_era = year - era * 400;
  const Wide month_from_march = month > 2 ? month - 3 : month + 9;
  // (153 * m + 2) / 5 is the number of days before month m, counted from March: 0, 31, 61, 92 and
  // so on.
  const Wide day_of_year = (153 * month_from_march + 2) / 5 + day - 1;
  const Wide day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 146097 is the days in 400 years, 719468 the days from 0000-03-01 to 1970-01-01. For 2024-01-02
  // this is 5 * 146097 + 8707 - 719468 = 19724.
  return era * 146097 + day_of_era - 719468;
}

struct Fields {
  Wide year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  Wide offset_seconds = 0;  // east of UTC
};

int64_t to_millis(const Fields& f) {
  const Wide seconds =
      days_from_civil(f.year, f.month, f.day) * 86'400 + f.hour * 3'600 + f.minute * 60 + f.second - f.offset_seconds;
  const Wide millis = seconds * 1'000;
  if (millis < std::numeric_limits<int64_t>::min() || millis > std::numeric_limits<int64_t>::max()) return 0;
  return static_cast<int64_t>(millis);
}

bool is_iso(std::string_view text) {
  return text.size() >= 19 && text[4] == '-' && text[10] == 'T';
}

std::optional<Fields> parse_iso(std::string_view text) {
  Fields f;
  // Start and length of each field. is_iso has made sure of 19 characters, so no substr here can
  // start past the end.
  const std::array<std::pair<size_t, size_t>, 6> spans{{{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}}};
  const std::array<Wide*, 6> targets{&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second};
  for (size_t i = 0; i < spans.size(); ++i) {
    const auto value = parse_signed(text.substr(spans[i].first, spans[i].second));
    if (!value) return std::nullopt;
    *targets[i] = *value;
  }
  // Passes over the fraction of a second, so .123 does not reach the result.
  std::string_view zone = text.substr(19);
  while (!zone.empty() && (is_digit(zone.front()) || zone.front() == '.')) zone.remove_prefix(1);
  if (zone.empty() || zone.front() == 'Z') return f;
  // With only the digits kept, +07:00 and +0700 read alike, and +07 gets zero minutes.
  std::string digits;
  for (char c : zone)
    if (is_digit(c)) digits += c;
  if (digits.size() < 2) return std::nullopt;
  const Wide hours = (digits[0] - '0') * 10 + (digits[1] - '0');
  const Wide minutes = digits.size() >= 4 ? (digits[2] - '0') * 10 + (digits[3] - '0') : 0;
  f.offset_seconds = (hours * 3'600 + minutes * 60) * (zone.front() == '-' ? -1 : 1);
  return f;
}

// The pieces of the text between runs of white space.
std::vector<std::string_view> split_at_spaces(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = std::string_view::npos;
  for (size_t at = 0; at < text.size();) {
    const auto cp = text::decode_utf8(text, at);
    // A byte that does not decode counts as one byte of ordinary text, so the loop still moves on.
    const size_t length = cp ? cp->length : 1;
    if (cp && text::is_unicode_space(cp->value)) {
      if (start != std::string_view::npos) parts.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
    at += length;
  }
  if (start != std::string_view::npos) parts.push_back(text.substr(start));
  return parts;
}

std::optional<Wide> month_number(std::string_view part) {
  static constexpr std::array<std::string_view, 12> kMonths{"jan", "feb", "mar", "apr", "may", "jun",
                                                            "jul", "aug", "sep", "oct", "nov", "dec"};
  if (part.size() < 3) return std::nullopt;
  const std::string name = text::ascii_lower(part.substr(0, 3));
  for (size_t i = 0; i < kMonths.size(); ++i)
    if (name == kMonths[i]) return static_cast<Wide>(i + 1);
  return std::nullopt;
}

std::optional<Fields> parse_mail(std::string_view text) {
  // The weekday goes with its comma, so that parts[0] is the day of the month whether or not a
  // weekday was given.
  if (const size_t comma = text.find(','); comma != std::string_view::npos) text.remove_prefix(comma + 1);
  const std::vector<std::string_view> parts = split_at_spaces(text);
  if (parts.size() < 4) return std::nullopt;
  Fields f;
  const auto day = parse_signed(parts[0]);
  const auto month = month_number(parts[1]);
  const auto year = parse_unsigned(parts[2]);
  if (!day || !month || !year) return std::nullopt;
  f.day = *day;
  f.month = *month;
  f.year = *year <= 99 ? *year + 2000 : static_cast<Wide>(*year);

  std::string_view clock = parts[3];
  // A missing part counts as 0: 07:00 gives 7, 0 and 0.
  for (Wide* target : {&f.hour, &f.minute, &f.second}) {
    const size_t colon = clock.find(':');
    *target = parse_unsigned(clock.substr(0, colon)).value_or(0);
    clock = colon == std::string_view::npos ? std::string_view() : clock.substr(colon + 1);
  }

  if (parts.size() > 4 && (parts[4].starts_with('+') || parts[4].starts_with('-'))) {
    // The offset is read as one number and then split: +0530 gives 530, and 530 / 100 * 60 + 30 is
    // 330 minutes.
    const Wide hhmm = parse_unsigned(parts[4].substr(1)).value_or(0);
    const Wide minutes = hhmm / 100 * 60 + hhmm % 100;
    f.offset_seconds = minutes * 60 * (parts[4].front() == '-' ? -1 : 1);
  }
  return f;
}

}  // namespace

int64_t feed_date(std::string_view text) {
  const std::optional<Fields> fields = is_iso(text) ? parse_iso(text) : parse_mail(text);
  return fields ? to_millis(*fields) : 0;
}

}  // namespace orvel::news
