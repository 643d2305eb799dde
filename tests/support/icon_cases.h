/*
 * Builds a list of named picture files, each with the verdict a check of site icons must reach.
 * The first part makes the ordinary formats at three sizes, and the second adds the edges: size
 * limits, damaged or cut files, false claims in headers, and formats that are not accepted. The
 * bytes are generated by the helpers of icon_images.h or written out here, so a check needs only
 * to loop over the list and compare its own result with the flag.
 */
#pragma once

// One table of pictures for every check of site icons: what must pass and
// what must be refused whatever decodes it, the toolkit or none.

#include <string>
#include <vector>

#include "support/icon_images.h"

namespace orvel::testing {

struct IconCase {
  std::string name;
  // May contain NUL bytes, so pass it on with its size and not as a C string.
  std::string bytes;
  // The verdict is for the whole file: an ico with one good and one bad picture is not usable.
  bool usable;
};

// The XOR mask is not zero, so the byte is sure to change: 0x00 becomes 0x5A, for example. The
// position must lie inside the string, as nothing checks it.
inline std::string flip_byte(std::string bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
  return bytes;
}

// The s suffix on literals with \0 in them matters: without it the string would end at the first
// NUL, and "\0\0\1\0" would become another empty case.
inline std::vector<IconCase> icon_cases() {
  using namespace std::string_literals;
  std::vector<IconCase> cases;
  // Gives 18 usable cases, six formats at three sides. The side is part of the name, so a failure
  // tells which size it was.
  for (uint32_t side : {16u, 32u, 256u}) {
    const std::string px = std::to_string(side);
    cases.push_back({"png " + px, make_png(side, side), true});
    cases.push_back({"jpeg " + px, make_jpeg(side, side), true});
    cases.push_back({"gif " + px, make_gif(side, side), true});
    cases.push_back({"webp " + px, make_webp(side, side), true});
    cases.push_back({"bmp ico " + px, bmp_ico(side), true});
    cases.push_back({"png ico " + px, png_ico(side), true});
  }
  // Noise compresses badly, which keeps this file long enough to cut and damage. The PNG signature
  // and header chunk take the first 33 bytes, so flipping byte 60 leaves the stated size intact.
  const std::string png32 = make_png(32, 32, noise(256));
  // Limits come in pairs, one case on each side: 1024 pixels pass and 1025 do not, 500 jpeg scans
  // pass and 501 do not, 64 ico pictures pass and 65 do not. The offset 0xFFFFFFF0 catches a
  // bounds check done in 32 bits, where adding a length of 0x20 would wrap round to 0x10. The
  // cursor case swaps only the six header bytes of a good ico, so its type field of 2 is the
  // reason for refusal.
  cases.insert(
      cases.end(),
      {
          {"interlaced png", make_png(32, 32, gradient, true), true},
          {"png of 1 px", make_png(1, 1), true},
          {"png 1024 wide", make_png(1024, 2), true},
          {"png 1025 wide", make_png(1025, 2), false},
          {"png 3000 x 3000 of one colour", make_png(3000, 3000, [](uint32_t, uint32_t, int) { return uint8_t{200}; }),
           false},
          {"truncated png", png32.substr(0, png32.size() / 2), false},
          {"png with a damaged picture", flip_byte(png32, 60), false},
          {"progressive jpeg", make_jpeg(32, 32, gradient, {.progressive = true}), true},
          {"jpeg of 500 scans", make_jpeg(8, 8, gradient, {.scans = 500}), true},
          {"jpeg of 501 scans", make_jpeg(8, 8, gradient, {.scans = 501}), false},
          {"jpeg of 1000 scans", make_jpeg(8, 8, gradient, {.scans = 1000}), false},
          {"jpeg 1025 high", make_jpeg(2, 1025), false},
          {"jpeg claiming 65535 x 65535", with_jpeg_size(make_jpeg(16, 16), 65535, 65535), false},
          {"jpeg header alone", "\xFF\xD8\xFF"s, false},
          {"truncated jpeg", make_jpeg(32, 32).substr(0, make_jpeg(32, 32).size() * 2 / 3), false},
          {"lossy webp", make_webp(32, 32, gradient, 80), true},
          {"webp 1025 wide", make_webp(1025, 1), false},
          {"animated webp", make_animated_webp(16, 16, 3), false},
          {"truncated webp", make_webp(32, 32, noise(256)).substr(0, 200), false},
          {"gif without extensions", make_gif(16, 16, {.with_extension = false}), true},
          {"gif 1024 wide", make_gif(1024, 1), true},
          {"gif 1025 wide", make_gif(1025, 1), false},
          {"gif claiming 5000 x 5000", make_gif(5000, 5000, {.frame_width = 1, .frame_height = 1}), false},
          {"gif with a 5000 x 5000 picture", make_gif(16, 16, {.frame_width = 5000, .frame_height = 5000}), false},
          {"gif of 0 x 0", make_gif(0, 0, {.frame_width = 1, .frame_height = 1}), false},
          {"gif cut inside its picture", make_gif(64, 64).substr(0, 100), false},
          {"gif header alone", "GIF89a\x10\0\x10\0"s, false},
          {"ico of 64 pictures", make_ico(std::vector<IcoPicture>(64, {16, 16, make_bmp(16, 16)})), true},
          {"ico of bitmap and png", make_ico({{16, 16, make_bmp(16, 16)}, {32, 32, make_png(32, 32)}}), true},
          {"ico of 0 pictures", make_ico({}), false},
          {"ico of 65 pictures", make_ico(std::vector<IcoPicture>(65, {16, 16, make_bmp(16, 16)})), false},
          {"ico picture past the data", with_ico_offset(bmp_ico(16), 0, 30), false},
          {"ico picture past 4 GiB", with_ico_offset(bmp_ico(16), 0, 0xFFFFFFF0u), false},
          {"ico with a truncated png", make_ico({{32, 32, png32.substr(0, png32.size() / 2)}}), false},
          {"ico with a png of 3000 px",
           make_ico({{0, 0, make_png(3000, 3000, [](uint32_t, uint32_t, int) { return uint8_t{9}; })}}), false},
          {"ico bitmap claiming 100000 px", make_ico({{16, 16, make_bmp(16, 16, {.header_width = 100000})}}), false},
          {"ico bitmap of negative height", make_ico({{16, 16, make_bmp(16, 16, {.header_height = -32})}}), false},
          {"ico bitmap shorter than its header", make_ico({{16, 16, make_bmp(16, 16).substr(0, 39)}}), false},
          {"ico one bad picture of two", make_ico({{16, 16, make_bmp(16, 16)}, {32, 32, png32.substr(0, 60)}}), false},
          {"ico header alone", "\0\0\1\0"s, false},
          {"cursor", "\0\0\2\0\1\0"s + bmp_ico(16).substr(6), false},
          {"svg", "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'/>", false},
          {"svg with xml declaration", "<?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg'/>", false},
          {"html", "<!doctype html><title>x</title>", false},
          {"empty", "", false},
      });
  return cases;
}

}  // namespace orvel::testing
