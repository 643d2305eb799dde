#pragma once

#include <string>
#include <string_view>

namespace orvel::news {

// The text with its character references replaced: the names lt, gt, amp,
// quot, apos and nbsp (a plain space), case as written, and decimal or
// hexadecimal numbers of Unicode scalar values. An entity ends at a ';'
// at most 10 bytes after its '&'; anything else stays as written.
std::string decode_html_entities(std::string_view text);

}  // namespace orvel::news
