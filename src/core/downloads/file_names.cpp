/*
 * Turns arbitrary text into a name for a saved file and cuts names to the byte limit.
 * download_file_name runs the whole chain: last path component, UTF-8 repair, path characters,
 * sanitising, then the cut. The cut splits the name and fits it together again, so that a short
 * extension survives. Nothing here touches the disk or keeps state.
 */
#include "core/downloads/file_names.h"

#include <algorithm>
#include <iterator>

#include "core/downloads/download_names.h"
#include "core/text/utf8.h"

namespace orvel::downloads {
namespace {

// Takes a code point, not a byte: the range up to 0x9F also covers UTF-8 continuation bytes. "É"
// is stored as C3 89, and a bytewise test would hit the 89, while its code point 0xC9 passes.
bool replaced_by_underscore(char32_t c) {
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|': return true;
    default: return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
  }
}

bool invisible_format(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

constexpr std::string_view kReservedDeviceNames[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM0", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",   "COM8",
    "COM9", "LPT0", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$",
};

// Only the part before the first dot counts: "con .txt" gives "con ", which is trimmed and raised
// to "CON" and so found in the list.
bool is_reserved_device_name(std::string_view name) {
  std::string base(text::trim_unicode_space(name.substr(0, name.find('.'))));
  std::transform(base.begin(), base.end(), base.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  return std::find(std::begin(kReservedDeviceNames), std::end(kReservedDeviceNames), base) !=
         std::end(kReservedDeviceNames);
}

std::string_view trim_dots(std::string_view text) {
  while (text.starts_with('.')) text.remove_prefix(1);
  while (text.ends_with('.')) text.remove_suffix(1);
  return text;
}

// The last component of a path when it is a name of its own (not "." or
// ".."); trailing slashes are no component.
std::string_view last_normal_component(std::string_view path) {
  while (path.ends_with('/')) path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name == "." || name == ".." ? std::string_view() : name;
}

}  // namespace

std::string filter_file_name_chars(std::string_view text) {
  const std::string valid = text::repair_utf8(text);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t at = 0; at < valid.size();) {
    // The dereference relies on repair_utf8 above: each position reached starts a well-formed
    // sequence.
    const text::CodePoint cp = *text::decode_utf8(valid, at);
    if (replaced_by_underscore(cp.value)) {
      out += '_';
    } else if (!invisible_format(cp.value)) {
      out.append(valid, at, cp.length);
    }
    at += cp.length;
  }
  return out;
}

std::string sanitize_file_name(std::string_view text) {
  const std::string filtered = filter_file_name_chars(text);
  // Spaces go first to expose the dots, and again afterwards for those the dots hid: " .report . "
  // becomes ".report .", then "report ", then "report".
  const std::string_view name = text::trim_unicode_space(trim_dots(text::trim_unicode_space(filtered)));
  if (is_reserved_device_name(name)) return std::string("_").append(name);
  return std::string(name);
}

std::string replace_path_characters(std::string_view name) {
  std::string out(name);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\0' || c == '/' || c == ':'; }, '_');
  return out;
}

NameParts split_file_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

std::string fit_file_name(std::string_view stem, std::string_view tag, std::string_view suffix) {
  std::string name;
  if (stem.size() + tag.size() + suffix.size() <= kMaxSavedNameBytes) {
    name.append(stem).append(tag).append(suffix);
    return name;
  }
  // The + 1 is for the dot, which the suffix includes.
  if (suffix.size() > kMaxKeptExtensionBytes + 1) {
    // No extension worth keeping: the whole name gives way to the tag.
    std::string whole(stem);
    whole.append(suffix);
    name = text::utf8_prefix(whole, kMaxSavedNameBytes - std::min(tag.size(), kMaxSavedNameBytes));
    name.append(tag);
    return name;
  }
  // With a 300-byte stem, " (2)" and ".pdf", room is 200 - 8 = 192. The min keeps the unsigned
  // subtraction from wrapping below zero.
  const std::size_t room = kMaxSavedNameBytes - std::min(tag.size() + suffix.size(), kMaxSavedNameBytes);
  name = text::utf8_prefix(stem, room);
  name.append(tag).append(suffix);
  return name;
}

std::string cut_file_name(std::string_view name) {
  const NameParts parts = split_file_name(name);
  return fit_file_name(parts.stem, {}, parts.suffix);
}

std::string download_file_name(std::string_view suggested) {
  const std::string raw = text::repair_utf8(last_normal_component(suggested));
  std::string name = sanitize_file_name(replace_path_characters(raw));
  if (name.empty()) return std::string(kFallbackFileName);
  // The cut comes last because repair can lengthen the name: one bad byte can become the three
  // bytes of U+FFFD.
  return cut_file_name(name);
}

}  // namespace orvel::downloads
