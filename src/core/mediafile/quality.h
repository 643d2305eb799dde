#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace orvel::mediafile {

// The heights a quality label may name by number.
inline constexpr uint32_t kQualityHeights[] = {144, 240, 360, 480, 540, 576, 720, 1080, 1440, 2160, 4320};

bool is_quality_height(uint32_t height);

// Whether `word` occurs in `text` with no ASCII letter or digit right
// before or after it (bytes of other characters count as separators).
bool contains_word(std::string_view text, std::string_view word);

// The height a page's quality label names ("4K UHD" 2160, "720p" 720,
// "Full HD" 1080, "HD" 720); 0 when it names none.
uint32_t parse_quality_label(std::string_view label);

// "4K (2160p)", "8K (4320p)" or "{height}p".
std::string height_label(uint32_t height);

// A media source's height and the label shown for it: from the page's
// label, else from the address's path, else the height the page reported.
// Without any height the label is the page's own, trimmed and cut to 24
// characters.
std::pair<uint32_t, std::string> media_quality_label(std::string_view url, std::string_view label,
                                                     uint32_t reported_height);

}  // namespace orvel::mediafile
