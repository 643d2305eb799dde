#pragma once

// Pictures made on the spot for the icon check's tests and benchmark:
// PNG, JPEG and WebP by their libraries, GIF, bitmap and ICO bytes by hand.
// Any failure of an encoder aborts: these are test inputs, never outside
// data.

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace orvel::testing {

// A sample (0–255) of channel `c` (0 red, 1 green, 2 blue) at (x, y).
using Pixels = std::function<uint8_t(uint32_t x, uint32_t y, int c)>;

inline uint8_t gradient(uint32_t x, uint32_t y, int c) {
  return static_cast<uint8_t>(c == 0 ? x * 7 : c == 1 ? y * 5 : (x + y) * 3);
}

// Deterministic noise of `levels` steps per sample (2 … 256): the more
// steps, the less it compresses.
inline Pixels noise(int levels, uint32_t seed = 1) {
  return [levels, seed](uint32_t x, uint32_t y, int c) {
    uint32_t h = (x * 73856093u) ^ (y * 19349663u) ^ (static_cast<uint32_t>(c) * 83492791u) ^ seed;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<uint8_t>((h % static_cast<uint32_t>(levels)) * 255 / (levels - 1));
  };
}

inline std::vector<uint8_t> rgb_samples(uint32_t width, uint32_t height, const Pixels& pixels, int channels = 3) {
  std::vector<uint8_t> out(size_t{width} * height * channels, 255);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) out[(size_t{y} * width + x) * channels + c] = pixels(x, y, c);
    }
  }
  return out;
}

inline std::string make_png(uint32_t width, uint32_t height, const Pixels& pixels = gradient, bool interlaced = false) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!png || !info) std::abort();
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t length) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  std::vector<uint8_t> row(size_t{width} * 3);
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) row[size_t{x} * 3 + c] = pixels(x, y, c);
      }
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The scans of a progressive JPEG that spends as many scans as it may on
// every coefficient: the DC of all components, then each AC coefficient of
// each component alone, bit by bit. Cut to `scans`.
inline std::vector<jpeg_scan_info> many_scans(int scans) {
  constexpr int kTopBit = 10;
  std::vector<jpeg_scan_info> script;
  const auto add = [&](int components, int component, int ss, int ah, int al) {
    jpeg_scan_info scan{};
    scan.comps_in_scan = components;
    for (int i = 0; i < components; ++i) scan.component_index[i] = components == 1 ? component : i;
    scan.Ss = ss;
    scan.Se = ss;
    scan.Ah = ah;
    scan.Al = al;
    script.push_back(scan);
  };
  add(3, 0, 0, 0, kTopBit);
  for (int bit = kTopBit; bit > 0; --bit) add(3, 0, 0, bit, bit - 1);
  for (int component = 0; component < 3; ++component) {
    for (int k = 1; k < DCTSIZE2; ++k) {
      add(1, component, k, 0, kTopBit);
      for (int bit = kTopBit; bit > 0; --bit) add(1, component, k, bit, bit - 1);
    }
  }
  if (static_cast<int>(script.size()) < scans) std::abort();
  script.resize(static_cast<size_t>(scans));
  return script;
}

struct JpegOptions {
  int quality = 90;
  bool progressive = false;
  int scans = 0;  // a progressive script of this many scans (many_scans) when above 0
};

inline std::string make_jpeg(uint32_t width, uint32_t height, const Pixels& pixels = gradient,
                             JpegOptions options = {}) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  if (options.progressive) jpeg_simple_progression(&cinfo);
  std::vector<jpeg_scan_info> script;
  if (options.scans > 0) {
    script = many_scans(options.scans);
    cinfo.scan_info = script.data();
    cinfo.num_scans = options.scans;
  }
  jpeg_start_compress(&cinfo, TRUE);
  const std::vector<uint8_t> samples = rgb_samples(width, height, pixels);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t{cinfo.next_scanline} * width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

// `jpeg` with the size in its frame header replaced.
inline std::string with_jpeg_size(std::string jpeg, uint16_t width, uint16_t height) {
  for (size_t at = 2; at + 9 < jpeg.size(); ++at) {
    const auto marker = static_cast<uint8_t>(jpeg[at + 1]);
    if (static_cast<uint8_t>(jpeg[at]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
      jpeg[at + 5] = static_cast<char>(height >> 8);
      jpeg[at + 6] = static_cast<char>(height & 0xFF);
      jpeg[at + 7] = static_cast<char>(width >> 8);
      jpeg[at + 8] = static_cast<char>(width & 0xFF);
      return jpeg;
    }
  }
  std::abort();
}

// Lossless unless `quality` is given.
inline std::string make_webp(uint32_t width, uint32_t height, const Pixels& pixels = gradient, int quality = -1) {
  const std::vector<uint8_t> rgba = rgb_samples(width, height, pixels, 4);
  uint8_t* encoded = nullptr;
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const size_t size = quality < 0 ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &encoded)
                                  : WebPEncodeRGBA(rgba.data(), w, h, w * 4, static_cast<float>(quality), &encoded);
  if (size == 0) std::abort();
  std::string out(reinterpret_cast<const char*>(encoded), size);
  WebPFree(encoded);
  return out;
}

// An animation of `frames` frames, each of another colour.
inline std::string make_animated_webp(uint32_t width, uint32_t height, int frames) {
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  WebPAnimEncoderOptions options;
  WebPConfig config;
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) std::abort();
  config.lossless = 1;
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &options);
  int timestamp = 0;
  for (int i = 0; i < frames; ++i, timestamp += 100) {
    const std::vector<uint8_t> rgba = rgb_samples(
        width, height, [i](uint32_t, uint32_t, int c) { return static_cast<uint8_t>(c == i % 3 ? 255 : 40 * i); }, 4);
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) std::abort();
    picture.use_argb = 1;
    picture.width = w;
    picture.height = h;
    if (!WebPPictureImportRGBA(&picture, rgba.data(), w * 4) ||
        !WebPAnimEncoderAdd(encoder, &picture, timestamp, &config)) {
      std::abort();
    }
    WebPPictureFree(&picture);
  }
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr) || !WebPAnimEncoderAssemble(encoder, &data)) {
    std::abort();
  }
  std::string out(reinterpret_cast<const char*>(data.bytes), data.size);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return out;
}

inline void put16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void put32(std::string& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

struct GifOptions {
  uint32_t frame_width = 0;   // 0: the screen's
  uint32_t frame_height = 0;  // 0: the screen's
  int code_size = 2;          // the LZW minimum code size the picture states
  bool with_extension = true;
};

// A two-colour GIF89a of one picture, all of colour 0. The picture data is
// LZW of the plainest kind: a clear code before every two pixels, so the
// code width never grows from 3 bits.
inline std::string make_gif(uint32_t width, uint32_t height, GifOptions options = {}) {
  const uint32_t frame_width = options.frame_width ? options.frame_width : width;
  const uint32_t frame_height = options.frame_height ? options.frame_height : height;
  std::string out = "GIF89a";
  put16(out, width);
  put16(out, height);
  out += std::string("\x80\0\0", 3);                                            // a global table of 2 colours
  out += std::string("\0\0\0\xFF\xFF\xFF", 6);                                  // black, white
  if (options.with_extension) out += std::string("\x21\xF9\x04\0\0\0\0\0", 8);  // graphic control
  out += '\x2C';
  put16(out, 0);
  put16(out, 0);
  put16(out, frame_width);
  put16(out, frame_height);
  out += '\0';
  out += static_cast<char>(options.code_size);
  constexpr uint32_t kClear = 4, kEnd = 5;
  std::string codes;
  uint32_t bits = 0;
  int count = 0;
  const auto emit = [&](uint32_t code) {
    bits |= code << count;
    count += 3;
    while (count >= 8) {
      codes.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  };
  const uint64_t total = uint64_t{frame_width} * frame_height;
  for (uint64_t at = 0; at < total; at += 2) {
    emit(kClear);
    emit(0);
    if (at + 1 < total) emit(0);
  }
  emit(kEnd);
  if (count > 0) codes.push_back(static_cast<char>(bits & 0xFF));
  for (size_t at = 0; at < codes.size(); at += 255) {
    const std::string block = codes.substr(at, 255);
    out += static_cast<char>(block.size());
    out += block;
  }
  out += '\0';
  out += '\x3B';
  return out;
}

// The picture of a bitmap ICO entry: an info header (its height counting
// the mask), 32-bit pixels bottom-up, then the 1-bit mask.
struct BmpOptions {
  int32_t header_width = 0;   // 0: the width
  int32_t header_height = 0;  // 0: twice the height
  uint16_t bit_count = 32;
  uint32_t compression = 0;
};

inline std::string make_bmp(uint32_t width, uint32_t height, BmpOptions options = {}) {
  std::string out;
  put32(out, 40);
  put32(out, static_cast<uint32_t>(options.header_width ? options.header_width : static_cast<int32_t>(width)));
  put32(out, static_cast<uint32_t>(options.header_height ? options.header_height : static_cast<int32_t>(height * 2)));
  put16(out, 1);
  put16(out, options.bit_count);
  put32(out, options.compression);
  const uint32_t mask_row = (width + 31) / 32 * 4;
  put32(out, width * height * 4 + mask_row * height);
  for (int i = 0; i < 4; ++i) put32(out, 0);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (int c = 2; c >= 0; --c) out.push_back(static_cast<char>(gradient(x, y, c)));
      out.push_back('\xFF');
    }
  }
  out.append(size_t{mask_row} * height, '\0');
  return out;
}

struct IcoPicture {
  uint32_t width = 0;  // 1–256, as the directory states it
  uint32_t height = 0;
  std::string bytes;
};

// An ICO file: the directory, then the pictures in order.
inline std::string make_ico(const std::vector<IcoPicture>& pictures) {
  std::string out("\0\0\1\0", 4);
  put16(out, static_cast<uint32_t>(pictures.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
  for (const IcoPicture& p : pictures) {
    out += static_cast<char>(p.width & 0xFF);
    out += static_cast<char>(p.height & 0xFF);
    out += std::string("\0\0\1\0\x20\0", 6);  // no palette, reserved, 1 plane, 32 bits
    put32(out, static_cast<uint32_t>(p.bytes.size()));
    put32(out, offset);
    offset += static_cast<uint32_t>(p.bytes.size());
  }
  for (const IcoPicture& p : pictures) out += p.bytes;
  return out;
}

inline std::string bmp_ico(uint32_t side) {
  return make_ico({{side, side, make_bmp(side, side)}});
}

inline std::string png_ico(uint32_t side) {
  return make_ico({{side, side, make_png(side, side)}});
}

// `ico` with the offset of its entry `index` replaced.
inline std::string with_ico_offset(std::string ico, size_t index, uint32_t offset) {
  std::string value;
  put32(value, offset);
  ico.replace(6 + 16 * index + 12, 4, value);
  return ico;
}

}  // namespace orvel::testing
