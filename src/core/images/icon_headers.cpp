/*
 * Reads sizes and structure from GIF and ICO bytes without decoding a pixel, so that a caller can
 * refuse large pictures first. The GIF side walks the blocks from the header to the trailer,
 * moving one offset along. The ICO side splits the directory into entries, whose bitmaps can then
 * be measured and wrapped again as files of one picture. The little-endian readers check no
 * bounds, so each caller tests the length before it reads.
 */
#include "core/images/icon_headers.h"

namespace orvel::images {

namespace {

uint32_t le16(std::string_view bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

uint32_t le32(std::string_view bytes, size_t at) {
  return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

constexpr size_t kGifHeader = 13;  // signature, screen size, flags, background, aspect

// The length of the colour table that a GIF flags byte announces.
size_t gif_color_table(uint8_t flags) {
  // The low three bits give the number of colours, three bytes each: flags 0x80 make 3 * 2 = 6
  // bytes, 0x87 make 3 * 256 = 768.
  return (flags & 0x80) ? 3 * (size_t{2} << (flags & 0x07)) : 0;
}

// Steps over a run of sub-blocks ended by an empty one; false when the data
// ends first.
bool skip_sub_blocks(std::string_view bytes, size_t& at) {
  while (at < bytes.size()) {
    const size_t length = static_cast<uint8_t>(bytes[at]);
    ++at;
    if (length == 0) return true;
    // This may step past the end; the loop then stops and the run counts as cut short.
    at += length;
  }
  return false;
}

constexpr size_t kIcoHeader = 6;
constexpr size_t kIcoEntry = 16;
constexpr size_t kBitmapInfoHeader = 40;

}  // namespace

std::optional<PixelSize> gif_screen_size(std::string_view bytes) {
  if (bytes.size() < 10 || !(bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))) return std::nullopt;
  return PixelSize{le16(bytes, 6), le16(bytes, 8)};
}

bool gif_frames_within(std::string_view bytes, uint32_t max_side) {
  if (!gif_screen_size(bytes) || bytes.size() < kGifHeader) return false;
  size_t at = kGifHeader + gif_color_table(static_cast<uint8_t>(bytes[10]));
  size_t frames = 0;
  while (at < bytes.size()) {
    const uint8_t introducer = static_cast<uint8_t>(bytes[at]);
    if (introducer == 0x3B) break;  // trailer
    if (introducer == 0x21) {       // extension: label, then sub-blocks
      at += 2;
      if (!skip_sub_blocks(bytes, at)) return false;
      continue;
    }
    if (introducer != 0x2C) return false;
    // Picture: position, size, flags, a colour table, the code size, data.
    if (bytes.size() - at < 11) return false;
    if (le16(bytes, at + 5) > max_side || le16(bytes, at + 7) > max_side) return false;
    // Ten bytes of descriptor, the picture's own colour table if it has one, and the code size
    // byte; the sub-blocks start right after.
    at += 10 + gif_color_table(static_cast<uint8_t>(bytes[at + 9])) + 1;
    if (!skip_sub_blocks(bytes, at)) return false;
    ++frames;
  }
  // Data that ends right after a whole picture passes without a trailer, but a file with no
  // picture does not.
  return frames > 0;
}

std::optional<std::vector<IcoEntry>> read_ico_directory(std::string_view bytes) {
  if (bytes.size() < kIcoHeader || !bytes.starts_with(std::string_view("\0\0\1\0", 4))) return std::nullopt;
  const size_t count = le16(bytes, 4);
  if (count == 0 || count > kMaxIcoEntries || bytes.size() < kIcoHeader + count * kIcoEntry) return std::nullopt;
  std::vector<IcoEntry> entries;
  entries.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const std::string_view entry = bytes.substr(kIcoHeader + i * kIcoEntry, kIcoEntry);
    const uint64_t length = le32(entry, 8);
    const uint64_t offset = le32(entry, 12);
    // Summed in 64 bits, as two 32-bit values could wrap around and pass. Passing also keeps the
    // offset within the data, where substr does not throw.
    if (offset + length > bytes.size()) return std::nullopt;
    const auto side = [&](size_t at) -> uint32_t {
      const auto stated = static_cast<uint8_t>(entry[at]);
      // A side is one byte, so 256 is stored as 0.
      return stated == 0 ? 256 : stated;
    };
    entries.push_back({{side(0), side(1)}, entry, bytes.substr(offset, length)});
  }
  return entries;
}

bool is_png_entry(const IcoEntry& entry) {
  return entry.picture.starts_with("\x89PNG\r\n\x1A\n");
}

std::optional<PixelSize> bmp_entry_size(const IcoEntry& entry) {
  if (entry.picture.size() < kBitmapInfoHeader) return std::nullopt;
  const auto width = static_cast<int32_t>(le32(entry.picture, 4));
  // The stated height covers the colour rows and the mask rows together: 64 means a picture 32
  // high.
  const int32_t height = static_cast<int32_t>(le32(entry.picture, 8)) / 2;
  if (width < 0 || height < 0) return std::nullopt;
  return PixelSize{width == 0 ? 256u : static_cast<uint32_t>(width),
                   height == 0 ? 256u : static_cast<uint32_t>(height)};
}

std::string single_entry_ico(const IcoEntry& entry) {
  constexpr uint32_t offset = kIcoHeader + kIcoEntry;
  // The length is passed because the literal holds zero bytes, at which the string would otherwise
  // end.
  std::string out("\0\0\1\0\1\0", kIcoHeader);
  // The entry's first 12 bytes stay; its last four, the old offset, give way to 6 + 16 = 22, where
  // the picture now starts.
  out.append(entry.directory.substr(0, 12));
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((offset >> shift) & 0xFF));
  out.append(entry.picture);
  return out;
}

}  // namespace orvel::images
