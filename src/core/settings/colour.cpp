/*
 * Validates colour strings and turns away a band of hues, working out chroma and hue from the
 * three channels. The channel reader does not look for the -1 of a bad digit, so the format check
 * has to pass before any channel is read.
 */
#include "core/settings/colour.h"

#include <algorithm>
#include <cmath>

namespace orvel {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

float channel(std::string_view text, std::size_t at) {
  return static_cast<float>(hex_digit(text[at]) * 16 + hex_digit(text[at + 1])) / 255.0f;
}

}  // namespace

bool check_hex_color(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) { return hex_digit(c) >= 0; });
}

bool is_rejected_hue(std::string_view text) {
  if (!check_hex_color(text)) return false;
  // Single precision on purpose: the boundary colours (#3F00FF kept,
  // #4000FF refused) are decided by this exact arithmetic.
  const float r = channel(text, 1), g = channel(text, 3), b = channel(text, 5);
  const float max = std::max({r, g, b});
  const float min = std::min({r, g, b});
  const float d = max - min;
  // Near-greys leave here, which also keeps d from being 0 in the divisions below.
  if (d < 0.08f) return false;
  // For #4000FF, blue is largest and d is 1: 64/255 + 4 = 4.251, times 60 is 255.06, so refused.
  // #3F00FF gives 254.82 and is kept.
  float h;
  if (max == r)
    h = std::fmod((g - b) / d, 6.0f);
  else if (max == g)
    h = (b - r) / d + 2.0f;
  else
    h = (r - g) / d + 4.0f;
  h *= 60.0f;
  if (h < 0.0f) h += 360.0f;
  return h >= 255.0f && h <= 325.0f;
}

}  // namespace orvel
