#pragma once

// The parts of GIF and ICO files read by hand, before any decoder sees the
// bytes: picture sizes and where an icon's pictures lie. Nothing here
// allocates by a size the file states.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::images {

struct PixelSize {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The logical screen of a "GIF87a" or "GIF89a" file; none for anything else
// or fewer than 10 bytes.
std::optional<PixelSize> gif_screen_size(std::string_view bytes);

// Walks a GIF's blocks: true when every picture in it is at most `max_side`
// pixels a side, there is at least one, and the blocks end cleanly (at the
// trailer or at the end of the data between two blocks).
bool gif_frames_within(std::string_view bytes, uint32_t max_side);

// One picture of an ICO file, as its directory describes it.
struct IcoEntry {
  PixelSize size;              // from the directory, 0 read as 256
  std::string_view directory;  // the entry's 16 bytes in the directory
  std::string_view picture;    // the bytes it points at, inside the data
};

inline constexpr size_t kMaxIcoEntries = 64;

// The directory of an ICO file (00 00 01 00): 1 to 64 entries, each
// pointing inside the data. None when any of that fails.
std::optional<std::vector<IcoEntry>> read_ico_directory(std::string_view bytes);

// Whether an entry's picture is a PNG rather than a bitmap.
bool is_png_entry(const IcoEntry& entry);

// The size a bitmap entry's own info header gives (its height counts the
// mask too, so it is halved; 0 reads as 256, as the toolkit reads it); none
// when the header is short or a side is negative.
std::optional<PixelSize> bmp_entry_size(const IcoEntry& entry);

// An ICO file holding only `entry`: a one-entry directory, then its bytes.
std::string single_entry_ico(const IcoEntry& entry);

}  // namespace orvel::images
