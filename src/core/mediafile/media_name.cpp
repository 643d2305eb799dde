/*
 * Derives from a media address the name to save it under and a key shared by its different
 * qualities. Both start from the last path segment, percent-decoded, repaired as UTF-8, sanitised
 * and cut. media_key is built on media_file_name, so a change to the naming also changes the keys.
 */
#include "core/mediafile/media_name.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <vector>

#include "core/downloads/file_names.h"
#include "core/helpers/helpers.h"
#include "core/mediafile/quality.h"
#include "core/text/ascii.h"
#include "core/text/utf8.h"
#include "core/url/percent_encoding.h"
#include "core/url/url.h"

namespace orvel::mediafile {
namespace {

constexpr std::string_view kMediaExtensions[] = {".mp4", ".webm", ".mkv", ".mov", ".m4v",  ".ogv", ".mp3",
                                                 ".m4a", ".aac",  ".ogg", ".oga", ".opus", ".wav", ".flac"};

// Compared with whole lower-case pieces, so "hd" does not match inside a longer word.
constexpr std::string_view kQualityWords[] = {"fullhd", "fhd", "uhd", "qhd", "hd", "sd", "4k", "8k", "2k"};

// The text after the last "/" of the address's path; empty when the address
// does not parse or its path does not begin with "/".
std::string_view last_path_segment(const Result<url::Url>& parsed) {
  if (!parsed) return {};
  const std::string_view path = parsed->pathname();
  if (!path.starts_with('/')) return {};
  // This is a view, so `parsed` must outlive it. A path ending in "/" gives an empty segment, and
  // the caller's default name steps in.
  return path.substr(path.rfind('/') + 1);
}

// Expects a lower-case piece. "1080p" loses its "p" and 1080 is looked up as a height; a bare
// "1080" counts as well. A piece of nothing but "p" ends up empty and is refused.
bool names_quality(std::string_view piece) {
  if (std::find(std::begin(kQualityWords), std::end(kQualityWords), piece) != std::end(kQualityWords)) return true;
  while (piece.ends_with('p')) piece.remove_suffix(1);
  if (piece.empty() || !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // A run of digits too long for 32 bits makes from_chars report an error and is kept as an
  // ordinary word.
  return error == std::errc() && is_quality_height(value);
}

bool is_ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string percent_decode_lossy(std::string_view text) {
  // Repair has to follow decoding, since an escape such as "%FF" can produce bytes that are not
  // UTF-8.
  return text::repair_utf8(url::percent_decode(text));
}

std::string media_file_name(std::string_view url, std::string_view kind) {
  const Result<url::Url> parsed = url::parse(url);
  const std::string decoded = percent_decode_lossy(last_path_segment(parsed));
  std::string name = take_chars(downloads::sanitize_file_name(decoded), kMaxNameChars);
  const bool audio = kind == "audio";
  if (name.empty()) name = audio ? "am-thanh" : "video";
  const std::string lower = text::ascii_lower(name);
  // The lower-case copy serves the comparison alone: "Clip.MP4" is returned with its capitals.
  for (std::string_view extension : kMediaExtensions)
    if (lower.ends_with(extension)) return name;
  // An unlisted ending is kept: "clip.m3u8" becomes "clip.m3u8.mp4".
  name += audio ? ".mp3" : ".mp4";
  return name;
}

// "My_Song-4K.webm" is lower-cased, loses ".webm", splits into "my", "song" and "4k", and gives
// "my-song". Bytes outside ASCII letters and digits separate pieces, so a name without such
// characters, or with quality words alone, gives an empty key.
std::string media_key(std::string_view url) {
  std::string name = text::ascii_lower(media_file_name(url, "video"));
  // Cuts at the last dot, which belongs to the extension media_file_name ensured; earlier dots
  // become separators.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  std::string key;
  for (std::size_t at = 0; at < name.size();) {
    if (!is_ascii_alnum(name[at])) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < name.size() && is_ascii_alnum(name[at])) ++at;
    const std::string_view piece(name.data() + start, at - start);
    if (names_quality(piece)) continue;
    if (!key.empty()) key += '-';
    key += piece;
  }
  return key;
}

}  // namespace orvel::mediafile
