#pragma once

#include <string>
#include <string_view>

namespace orvel::mediafile {

// Names are cut to this many characters before a file is named after them.
inline constexpr std::size_t kMaxNameChars = 120;

// The text with "%XX" escapes decoded ("+" stays), read as UTF-8 with
// U+FFFD for what is not.
std::string percent_decode_lossy(std::string_view text);

// The name of the address's last path segment, decoded and sanitised,
// with ".mp3" (kind "audio") or ".mp4" appended unless it already ends with
// a media extension; "am-thanh" or "video" when the address names nothing.
std::string media_file_name(std::string_view url, std::string_view kind);

// What the qualities of one media item share: the words of its file name
// without the extension and the quality words ("Intro_1080p.mp4" and
// "intro-720p.mp4" both give "intro").
std::string media_key(std::string_view url);

}  // namespace orvel::mediafile
