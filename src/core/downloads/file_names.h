#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvel::downloads {

// A saved file's name is at most this many bytes (the file system allows
// 255), so a number, a random tag or ".part" still fits after it.
inline constexpr std::size_t kMaxSavedNameBytes = 200;
// An extension longer than this is not kept whole when a name is cut.
inline constexpr std::size_t kMaxKeptExtensionBytes = 16;

// The text with the characters a file name must not hold made harmless:
// \ / : * ? " < > | and control characters become "_", invisible format
// characters (zero-width, direction marks and overrides, isolates, the
// byte-order mark) go. Bytes that are not UTF-8 become U+FFFD.
std::string filter_file_name_chars(std::string_view text);

// A name any file system takes: filtered, trimmed of white space and of
// dots at either end, and "_" in front of a reserved device name (CON,
// PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$ before the first dot, in
// any case). May be empty: callers supply their own fallback.
std::string sanitize_file_name(std::string_view text);

// The engine's character filter for a suggested name: NUL, "/" and ":"
// become "_".
std::string replace_path_characters(std::string_view name);

// A name split for numbering: the suffix is "." and the text after the last
// dot, unless that dot starts the name; the stem is the rest.
struct NameParts {
  std::string_view stem;
  std::string_view suffix;  // "" or ".ext"
};
NameParts split_file_name(std::string_view name);

// stem + tag + suffix, cut to kMaxSavedNameBytes at a character boundary:
// the stem gives way, an extension of up to kMaxKeptExtensionBytes stays
// whole, the tag (" (2)") always stays.
std::string fit_file_name(std::string_view stem, std::string_view tag, std::string_view suffix);

// The name cut to kMaxSavedNameBytes, keeping a short extension.
std::string cut_file_name(std::string_view name);

// The name for a web view's download from the engine's suggested
// destination: its last component, read as UTF-8, with the path characters
// replaced and sanitised; "tệp tải xuống" when nothing is left; cut to
// kMaxSavedNameBytes.
std::string download_file_name(std::string_view suggested);

}  // namespace orvel::downloads
