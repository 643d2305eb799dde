#include "core/images/png_decode.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace orvel::images {

namespace {

struct Source {
  const char* data;
  size_t size;
  size_t at;
};

void read_source(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->size - source->at < length) png_error(png, "truncated");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

// libpng's failures come back by longjmp, never by a C++ exception through
// its C frames; nothing it prints reaches the terminal.
[[noreturn]] void jump_back(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void ignore(png_structp, png_const_charp) {}

// The reader's structures, released however decoding ends.
struct Reader {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_back, ignore);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Holds the jump target. Whatever outlives a jump (the row, the source)
// lives in the caller's frame, and the frames a jump skips are libpng's and
// the callbacks above, none with anything to destroy.
bool read_all_rows(Reader& reader, Source& source, std::vector<png_byte>& row, uint32_t max_side) {
  png_structp png = reader.png;
  png_infop info = reader.info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, read_source);
  png_set_user_limits(png, max_side, max_side);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > max_side || height > max_side) return false;
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  row.resize(png_get_rowbytes(png, info));
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
  }
  return true;
}

}  // namespace

bool png_decodes(std::string_view bytes, uint32_t max_side) {
  Reader reader;
  if (!reader.png || !reader.info) return false;
  Source source{bytes.data(), bytes.size(), 0};
  std::vector<png_byte> row;
  return read_all_rows(reader, source, row, max_side);
}

}  // namespace orvel::images
